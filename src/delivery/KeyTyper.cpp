#include "delivery/KeyTyper.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "delivery/KeystrokeNotation.h"
#include "delivery/TypingTimes.h"
#include "delivery/Waiting.h"

namespace alertwell {

namespace {

// Every key pressed through this guard goes up when it goes, whatever the path.
class PressedKeys {
 public:
  explicit PressedKeys(Keyboard& keyboard) : keyboard_(keyboard) {}
  ~PressedKeys() {
    for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
      try {
        keyboard_.Release(*it);
      } catch (...) {
        // Nothing more can be done for this key; the others still go up.
      }
    }
    try {
      keyboard_.Flush();
    } catch (...) {
    }
  }
  PressedKeys(const PressedKeys&) = delete;
  PressedKeys& operator=(const PressedKeys&) = delete;

  void Press(const std::string& key) {
    keys_.push_back(key);
    keyboard_.Press(key);
  }
  void Release(const std::string& key) {
    auto it = std::find(keys_.rbegin(), keys_.rend(), key);
    if (it == keys_.rend()) return;
    keys_.erase(std::next(it).base());
    keyboard_.Release(key);
  }
  bool Empty() const { return keys_.empty(); }

 private:
  Keyboard& keyboard_;
  std::vector<std::string> keys_;
};

// Caps Lock would turn "%et" into Alt+E, Shift+T; it is unlocked while keys
// go out and locked again afterwards.
class CapsLockOff {
 public:
  explicit CapsLockOff(Keyboard& keyboard) : keyboard_(keyboard) {
    if (keyboard_.CapsLockOn()) {
      keyboard_.SetCapsLock(false);
      restore_ = true;
    }
  }
  ~CapsLockOff() {
    if (!restore_) return;
    try {
      keyboard_.SetCapsLock(true);
    } catch (...) {
    }
  }
  CapsLockOff(const CapsLockOff&) = delete;
  CapsLockOff& operator=(const CapsLockOff&) = delete;

 private:
  Keyboard& keyboard_;
  bool restore_ = false;
};

}  // namespace

KeyTyper::KeyTyper(Keyboard& keyboard, WindowSystem& windows, DesktopWatch& watch)
    : keyboard_(keyboard), windows_(windows), watch_(watch) {}

void KeyTyper::AwaitModifiersUp(WindowHandle target) {
  bool altReleased = false;  // the user's Alt went up while the target was active
  if (!WaitUntil(watch_, typing::kModifierRelease,
                 [&] { return !keyboard_.ModifierHeld(&altReleased); })) {
    throw ModifierHeldError();
  }
  if (!windows_.IsForeground(target)) throw TargetLostError();
  if (altReleased) {
    // A Windows program takes an Alt press and release with no key between
    // for "enter menu mode"; Escape leaves it again and does no harm where
    // there was none.
    {
      PressedKeys tap(keyboard_);
      tap.Press("Escape");
      tap.Release("Escape");
    }
    watch_.Wait(typing::kChordSettle);
  }
}

KeysOutcome KeyTyper::SendKeys(WindowHandle target, std::string_view keys) {
  const std::vector<KeyEvent> events = ParseKeystrokes(keys);
  // Every key is looked up before the first goes down.
  for (const KeyEvent& event : events) keyboard_.Check(event.key);
  if (target == 0 || !windows_.IsForeground(target)) throw TargetLostError();
  AwaitModifiersUp(target);

  const bool seesMenus = watch_.Signals().menusWatched;
  KeysOutcome outcome;
  int chords = 0;
  bool intoMenu = false;  // the last chord opened the menu the next one works
  {
    CapsLockOff capsLock(keyboard_);
    PressedKeys pressed(keyboard_);
    bool chordHasAlt = false;
    std::uint64_t openedBefore = 0;  // menus opened before the chord began
    for (const KeyEvent& event : events) {
      if (pressed.Empty()) {
        // A chord begins. The user may have clicked elsewhere, or the IDE
        // opened a dialog of its own, while the last one was carried out:
        // its keys would land there. A click that closed the menu leaves
        // the focus in the IDE, but the letter would be typed into the code.
        if (!windows_.IsForeground(target)) throw TargetLostError();
        if (intoMenu && !watch_.Signals().menuOpen) throw TargetLostError();
        openedBefore = watch_.Signals().menusOpened;
      }
      if (event.kind == KeyEvent::Press) {
        chordHasAlt = chordHasAlt || event.key == "Alt";
        pressed.Press(event.key);
      } else {
        pressed.Release(event.key);
      }
      if (!pressed.Empty()) continue;

      // A chord is complete.
      ++chords;
      keyboard_.Flush();
      intoMenu = false;
      if (chordHasAlt && seesMenus) {
        // Alt with a letter opens a menu: the next letter waits until it is
        // up, and stays back when it never comes (the letter would go into
        // whatever has the keys instead). A box the IDE opened meanwhile
        // ends the wait.
        const auto asked = watch_.Now();
        bool focused = true;
        const bool opened = WaitUntil(watch_, typing::kMenuOpen, [&] {
          return watch_.Signals().menusOpened != openedBefore ||
                 !(focused = windows_.IsForeground(target));
        });
        if (!focused) throw TargetLostError();
        if (!opened) break;
        outcome.menuOpened = true;
        intoMenu = true;
        outcome.answerTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(watch_.Now() - asked);
      }
      watch_.Wait(typing::kChordSettle);
      chordHasAlt = false;
    }
  }

  if (seesMenus) {
    // The last letter chose a menu item: the menu goes away, unless the item
    // was disabled. A string that ends with the Alt chord leaves its menu up.
    if (outcome.menuOpened && !intoMenu) {
      const auto bound = typing::ScaledToTarget(typing::kMenuClose, outcome.answerTime);
      outcome.menuLeftOpen = !WaitUntil(watch_, bound, [&] { return !watch_.Signals().menuOpen; });
    }
  } else {
    watch_.Wait(std::min(typing::kChordSettle * chords, typing::kBlindSettleCap));
  }
  return outcome;
}

}  // namespace alertwell
