#include "platform/x11/X11KeystrokeSender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "delivery/KeystrokeNotation.h"
#include "platform/x11/X11KeyNames.h"

namespace alertwell {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kModifierReleaseBound{500};
constexpr milliseconds kMenuOpenBound{250};
constexpr milliseconds kMenuCloseBound{300};
constexpr int kPollMilliseconds = 5;
// After a chord, before the next one: lets the target act on it (open its
// menu, take the keyboard grab) before the next key arrives.
constexpr int kChordSettleMilliseconds = 20;
constexpr int kFinalSettleCapMilliseconds = 200;

struct Stroke {
  bool press = true;
  KeyCode code = 0;
  bool needsShift = false;
  bool isAlt = false;
};

// Every key this guard pressed is released when it goes, whatever the path.
class PressedKeys {
 public:
  explicit PressedKeys(Display* display) : display_(display) {}
  ~PressedKeys() {
    X11ErrorTrap trap(display_);
    for (auto it = codes_.rbegin(); it != codes_.rend(); ++it) {
      XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    }
    XSync(display_, False);
  }
  PressedKeys(const PressedKeys&) = delete;
  PressedKeys& operator=(const PressedKeys&) = delete;

  void Press(KeyCode code) {
    codes_.push_back(code);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
  }
  void Release(KeyCode code) {
    auto it = std::find(codes_.rbegin(), codes_.rend(), code);
    if (it == codes_.rend()) return;
    codes_.erase(std::next(it).base());
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
  }
  bool Holds(KeyCode code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }
  bool Empty() const { return codes_.empty(); }

 private:
  Display* display_;
  std::vector<KeyCode> codes_;
};

// Caps Lock would turn "%et" into Alt+E, Shift-T; it is unlocked while keys
// go out and locked again afterwards.
class CapsLockOff {
 public:
  explicit CapsLockOff(Display* display) : display_(display) {
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask)) {
      XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
      XSync(display_, False);
      restore_ = true;
    }
  }
  ~CapsLockOff() {
    if (!restore_) return;
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display_, False);
  }
  CapsLockOff(const CapsLockOff&) = delete;
  CapsLockOff& operator=(const CapsLockOff&) = delete;

 private:
  Display* display_;
  bool restore_ = false;
};

// Watches the root for override-redirect windows (menus) being mapped and
// unmapped, so that a letter is not sent before the menu it is meant for has
// opened, and the sender does not return while that menu is still up.
class MenuWatch {
 public:
  explicit MenuWatch(Display* display, Window root) : display_(display), root_(root) {
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
    Drain();
    open_.clear();
    sawOpen_ = false;
  }
  ~MenuWatch() {
    XSelectInput(display_, root_, NoEventMask);
    XSync(display_, False);
    Drain();
  }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;

  void Drain() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && event.xmap.override_redirect) {
        open_.insert(event.xmap.window);
        sawOpen_ = true;
      } else if (event.type == UnmapNotify) {
        open_.erase(event.xunmap.window);
      } else if (event.type == DestroyNotify) {
        open_.erase(event.xdestroywindow.window);
      }
    }
  }
  void ForgetOpened() { sawOpen_ = false; }
  bool SawOpen() const { return sawOpen_; }
  bool AnyOpen() const { return !open_.empty(); }

 private:
  Display* display_;
  Window root_;
  std::unordered_set<Window> open_;
  bool sawOpen_ = false;
};

}  // namespace

X11KeystrokeSender::X11KeystrokeSender(std::shared_ptr<X11Display> display,
                                       X11WindowSystem& windows, std::function<void(int)> pump)
    : display_(std::move(display)), windows_(windows), pump_(std::move(pump)) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  hasXTest_ = XTestQueryExtension(display_->get(), &eventBase, &errorBase, &major, &minor) != 0;
}

void X11KeystrokeSender::Pump(int milliseconds) {
  if (pump_) {
    pump_(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

bool X11KeystrokeSender::ModifierHeld(bool* alt) {
  Display* d = display_->get();
  char keys[32] = {};
  XQueryKeymap(d, keys);
  XModifierKeymap* map = XGetModifierMapping(d);
  if (map == nullptr) return false;
  bool held = false;
  for (int modifier = 0; modifier < 8; ++modifier) {
    if (modifier == LockMapIndex) continue;  // Caps Lock is a state, handled apart
    for (int k = 0; k < map->max_keypermod; ++k) {
      const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
      if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) {
        held = true;
        if (alt != nullptr && modifier == Mod1MapIndex) *alt = true;
      }
    }
  }
  XFreeModifiermap(map);
  return held;
}

void X11KeystrokeSender::SendKeys(WindowHandle target, std::string_view keys) {
  const std::vector<KeyEvent> events = ParseKeystrokes(keys);
  if (!hasXTest_) throw DeliveryError(kErrInvalidCall, "The X server offers no XTest extension.");
  Display* d = display_->get();

  // Every key is looked up before the first goes down.
  XkbStateRec keyboard{};
  XkbGetState(d, XkbUseCoreKbd, &keyboard);
  const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  std::vector<Stroke> strokes;
  strokes.reserve(events.size());
  for (const KeyEvent& event : events) {
    const unsigned long keysym = KeysymForKey(event.key);
    const KeyCode code = keysym == 0 ? 0 : XKeysymToKeycode(d, keysym);
    if (code == 0) {
      throw DeliveryError(kErrInvalidCall, "No key of this keyboard types \"" + event.key + "\".");
    }
    Stroke stroke;
    stroke.press = event.kind == KeyEvent::Press;
    stroke.code = code;
    stroke.isAlt = event.key == "Alt";
    if (XkbKeycodeToKeysym(d, code, keyboard.group, 0) != keysym &&
        XkbKeycodeToKeysym(d, code, keyboard.group, 1) == keysym) {
      stroke.needsShift = true;
    }
    if (stroke.needsShift && shiftCode == 0) {
      throw DeliveryError(kErrInvalidCall, "This keyboard has no Shift key.");
    }
    strokes.push_back(stroke);
  }

  if (!windows_.IsForeground(target)) throw TargetLostError();

  // A modifier the user still holds (say Alt from Alt+P on our button) would
  // combine with every key sent.
  const auto modifierDeadline = Clock::now() + kModifierReleaseBound;
  bool altReleased = false;  // the user's Alt went up while the target was active
  while (ModifierHeld(&altReleased)) {
    if (Clock::now() >= modifierDeadline) {
      throw DeliveryError(kErrInvalidCall, "A Shift, Ctrl or Alt key is held down.");
    }
    Pump(kPollMilliseconds);
  }
  if (!windows_.IsForeground(target)) throw TargetLostError();
  if (altReleased) {
    // A Windows program under Wine takes an Alt press and release with no key
    // between for "enter menu mode"; Escape leaves it again, and does no harm
    // where there was none.
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    if (escape != 0) {
      PressedKeys tap(d);
      tap.Press(escape);
      tap.Release(escape);
    }
    Pump(kChordSettleMilliseconds);
  }

  X11ErrorTrap trap(d);
  CapsLockOff capsLock(d);
  MenuWatch menus(d, display_->root());
  PressedKeys pressed(d);

  auto waitFor = [&](milliseconds bound, auto done) {
    const auto deadline = Clock::now() + bound;
    while (true) {
      XSync(d, False);
      menus.Drain();
      if (done() || Clock::now() >= deadline) return;
      Pump(kPollMilliseconds);
    }
  };

  int chords = 0;
  bool chordHasAlt = false;
  std::vector<KeyCode> shiftedFor;  // keys we pressed Shift for
  for (const Stroke& stroke : strokes) {
    if (stroke.press) {
      chordHasAlt = chordHasAlt || stroke.isAlt;
      if (stroke.needsShift && !pressed.Holds(shiftCode)) {
        pressed.Press(shiftCode);
        shiftedFor.push_back(stroke.code);
      }
      pressed.Press(stroke.code);
    } else {
      pressed.Release(stroke.code);
      auto it = std::find(shiftedFor.begin(), shiftedFor.end(), stroke.code);
      if (it != shiftedFor.end()) {
        shiftedFor.erase(it);
        pressed.Release(shiftCode);
      }
    }
    XFlush(d);
    if (!pressed.Empty()) continue;

    // A chord is complete.
    ++chords;
    if (chordHasAlt) {
      // Alt with a letter opens a menu: wait until it is up.
      menus.ForgetOpened();
      waitFor(kMenuOpenBound, [&] { return menus.SawOpen(); });
    } else {
      XSync(d, False);
    }
    Pump(kChordSettleMilliseconds);
    chordHasAlt = false;
  }

  // The last letter chose a menu item: wait until the menu has gone, then
  // give the target a moment per chord to act on the keys.
  waitFor(kMenuCloseBound, [&] { return !menus.AnyOpen(); });
  Pump(std::min(kChordSettleMilliseconds * chords, kFinalSettleCapMilliseconds));
}

}  // namespace alertwell
