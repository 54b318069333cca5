#pragma once
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace alertwell {

// A top-level window of the desktop; 0 is no window.
using WindowHandle = std::uint64_t;

// The window functions the IDE locator walks with.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The highest window of `self`'s band (always-on-top or ordinary).
  virtual WindowHandle FirstInBand(WindowHandle self) = 0;
  virtual WindowHandle Next(WindowHandle window) = 0;  // 0 after the last
  virtual WindowHandle Owner(WindowHandle window) = 0; // 0 when unowned
  virtual bool IsVisible(WindowHandle window) = 0;
  virtual bool IsMinimized(WindowHandle window) = 0;
  // A Win32 program (under Wine on X11): its Edit menu disables Copy when
  // nothing is selected, and a bridge mirrors the clipboard for it.
  virtual bool IsWin32Program(WindowHandle window) = 0;
  virtual std::string Title(WindowHandle window) = 0;  // the whole title
  virtual WindowHandle LastActivePopup(WindowHandle window) = 0;
  // Activates the window; true only when it is verified to be the active one.
  virtual bool SetForeground(WindowHandle window) = 0;
  virtual bool IsForeground(WindowHandle window) = 0;
};

// A failure inside a delivery step, with the number and description that the
// internal-error report shows (the numbers of the Basic run-time).
class DeliveryError : public std::runtime_error {
 public:
  DeliveryError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

inline constexpr int kErrDivisionByZero = 11;
inline constexpr int kErrOverflow = 6;

// The target window was no longer the active one when keys were to be sent.
class TargetLostError : public std::runtime_error {
 public:
  TargetLostError() : std::runtime_error("The target window is no longer active.") {}
};

// What came of a keystroke string that worked a menu.
struct KeysOutcome {
  bool menuOpened = false;    // an Alt chord opened a menu
  bool menuLeftOpen = false;  // a menu was still up at the end: its item was disabled
  // How long the target took to open its menu: what a busy or slowed-down
  // program needs for a key.
  std::chrono::milliseconds answerTime{0};
};

// A Shift, Ctrl or Alt key stayed down longer than the typing waits for.
class ModifierHeldError : public std::runtime_error {
 public:
  ModifierHeldError() : std::runtime_error("A Shift, Ctrl or Alt key is held down.") {}
};

// Sends keystrokes in the sender notation ("+" Shift, "%" Alt, "^" Ctrl,
// {NAME} keys, parentheses for grouping) to `target`, which must be the active
// window; returns when the keys have been sent and handled as far as the
// platform can tell. Throws TargetLostError when `target` is not active,
// ModifierHeldError when the user keeps a modifier down, and DeliveryError for
// other failures. No key stays pressed on any path.
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;
  virtual KeysOutcome SendKeys(WindowHandle target, std::string_view keys) = 0;
};

// The keyboard as the display server sees it. Keys are the names and single
// characters of KeyEvent; the adapter adds whatever the layout needs to type
// a character (Shift for "E").
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Throws DeliveryError when no key of this keyboard types `key`.
  virtual void Check(const std::string& key) = 0;
  virtual void Press(const std::string& key) = 0;
  virtual void Release(const std::string& key) = 0;
  // Returns once the display server has the events sent so far.
  virtual void Flush() = 0;
  // True while the user holds Shift, Ctrl, Alt or another modifier; `alt`
  // tells whether Alt is among them.
  virtual bool ModifierHeld(bool* alt) = 0;
  virtual bool CapsLockOn() = 0;
  virtual void SetCapsLock(bool on) = 0;
};

// What the desktop tells while a command types into another program. The
// counters only grow, so a command compares two readings.
struct DesktopSignals {
  bool clipboardWatched = false;  // false: the platform tells nothing of the clipboard
  bool clipboardOurs = false;     // the clipboard holds what we put there
  std::uint64_t clipboardTaken = 0;  // another program became the clipboard's owner
  std::uint64_t targetsAsked = 0;    // a program asked which formats our text has
  // false: nothing asks for the formats before it fetches (Windows, where no
  // bridge mirrors the clipboard): there is no such question to wait for.
  bool targetsAskedFirst = true;
  std::uint64_t textAsked = 0;       // a program fetched our text
  bool menusWatched = false;      // false: the platform cannot see menus
  bool menuOpen = false;          // a menu is on screen
  std::uint64_t menusOpened = 0;
};

// Watches the desktop and keeps the program answering while a command waits.
class DesktopWatch {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~DesktopWatch() = default;
  virtual DesktopSignals Signals() = 0;
  // Keeps the program's event loop and the clipboard served for at most
  // `upTo`; may return earlier when something happened.
  virtual void Wait(std::chrono::milliseconds upTo) = 0;
  virtual Clock::time_point Now() { return Clock::now(); }
  // A command watches from Start to Stop; outside them nothing is collected.
  virtual void Start() {}
  virtual void Stop() {}
};

// Start and Stop around one command.
class WatchScope {
 public:
  explicit WatchScope(DesktopWatch& watch) : watch_(watch) { watch_.Start(); }
  ~WatchScope() {
    try {
      watch_.Stop();
    } catch (...) {
    }
  }
  WatchScope(const WatchScope&) = delete;
  WatchScope& operator=(const WatchScope&) = delete;

 private:
  DesktopWatch& watch_;
};

// Plain text clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing the file and returns at once; every failure is ignored.
  virtual void PlayAsync(const std::string& path) = 0;
};

// What the delivery commands ask of the main window.
class DeliveryHost {
 public:
  virtual ~DeliveryHost() = default;
  virtual WindowHandle MainWindow() = 0;
  virtual void ShowHourglass() = 0;
  virtual void RestorePointer() = 0;
  virtual void ProcessMessages() = 0;
  virtual void MinimizeMainWindow() = 0;
};

}  // namespace alertwell
