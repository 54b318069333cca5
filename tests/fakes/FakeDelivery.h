#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/Platform.h"

namespace alertwell::testing {

// One log shared by the fakes, so that tests can check the order of what
// happened across them ("keys:%ec", "clip:set:...", "host:hourglass", ...).
using EventLog = std::vector<std::string>;

// Top-level windows in Z order, top first.
class FakeWindowSystem : public WindowSystem {
 public:
  struct Window {
    WindowHandle handle = 0;
    std::string title;
    bool visible = true;
    WindowHandle owner = 0;
    WindowHandle popup = 0;  // last active popup; 0: the window itself
    bool minimized = false;
    bool win32 = false;  // a Win32 program under Wine
    WindowHandle handsOn = 0;  // activating it activates this window instead (its modal dialog)
  };

  explicit FakeWindowSystem(EventLog* log = nullptr) : log_(log) {}

  Window& Add(WindowHandle handle, std::string title, bool visible = true, WindowHandle owner = 0) {
    windows.push_back({handle, std::move(title), visible, owner, 0, false, false, 0});
    return windows.back();
  }

  // A dialog `owner` shows; with `activeLast` it is the owner's window that
  // was active last, as a dialog just opened or clicked into is.
  Window& AddDialog(WindowHandle handle, std::string title, WindowHandle owner,
                    bool activeLast = true) {
    Add(handle, std::move(title), true, owner);
    if (activeLast) Activate(handle);
    return windows.back();
  }
  // The user (or the program) makes `window` the active one: for its owner
  // it becomes the window that was active last.
  void Activate(WindowHandle window) {
    foreground = window;
    auto it = Find(window);
    if (it == windows.end()) return;
    if (it->owner != 0) {
      auto owner = Find(it->owner);
      if (owner != windows.end()) owner->popup = window;
    } else {
      it->popup = 0;
    }
  }

  WindowHandle FirstInBand(WindowHandle self) override {
    firstInBandAsked = self;
    if (firstOverride) return *firstOverride;
    return windows.empty() ? 0 : windows.front().handle;
  }
  WindowHandle Next(WindowHandle window) override {
    ++nextCalls;
    if (onNext) onNext(window);
    if (auto it = nextOverride.find(window); it != nextOverride.end()) return it->second;
    auto it = Find(window);
    if (it == windows.end() || ++it == windows.end()) return 0;
    return it->handle;
  }
  WindowHandle Owner(WindowHandle window) override {
    auto it = Find(window);
    return it == windows.end() ? 0 : it->owner;
  }
  bool IsVisible(WindowHandle window) override {
    auto it = Find(window);
    return it != windows.end() && it->visible;
  }
  bool IsMinimized(WindowHandle window) override {
    auto it = Find(window);
    return it != windows.end() && it->minimized;
  }
  bool IsWin32Program(WindowHandle window) override {
    auto it = Find(window);
    return it != windows.end() && it->win32;
  }
  std::string Title(WindowHandle window) override {
    titlesRead.push_back(window);
    auto it = Find(window);
    return it == windows.end() ? std::string() : it->title;
  }
  WindowHandle LastActivePopup(WindowHandle window) override {
    auto it = Find(window);
    if (it == windows.end()) return 0;
    return it->popup != 0 ? it->popup : window;
  }
  bool SetForeground(WindowHandle window) override {
    activationsAsked.push_back(window);
    if (log_) log_->push_back("activate:" + std::to_string(window));
    auto it = Find(window);
    if (!acceptActivation || it == windows.end()) return false;
    if (it->handsOn != 0) {
      Activate(it->handsOn);
      return false;
    }
    Activate(window);
    return true;
  }
  bool IsForeground(WindowHandle window) override { return window != 0 && window == foreground; }

  std::vector<Window> windows;
  bool acceptActivation = true;
  WindowHandle foreground = 0;
  std::optional<WindowHandle> firstOverride;
  std::map<WindowHandle, WindowHandle> nextOverride;  // bends the Z order, e.g. into a cycle
  std::function<void(WindowHandle)> onNext;           // runs inside Next, may change `windows`
  WindowHandle firstInBandAsked = 0;
  int nextCalls = 0;
  std::vector<WindowHandle> titlesRead;
  std::vector<WindowHandle> activationsAsked;

 private:
  // From the bottom: tests that keep adding windows look up the newest.
  std::vector<Window>::iterator Find(WindowHandle window) {
    auto it = std::find_if(windows.rbegin(), windows.rend(),
                           [&](const Window& w) { return w.handle == window; });
    return it == windows.rend() ? windows.end() : std::prev(it.base());
  }
  EventLog* log_;
};

// The desktop's signals on a clock of its own: Wait moves the clock on and
// runs what was planned for that time, so nothing really waits.
class FakeDesktopWatch : public DesktopWatch {
 public:
  FakeDesktopWatch() {
    state.clipboardWatched = true;
    state.menusWatched = true;
  }
  DesktopSignals Signals() override { return state; }
  void Wait(std::chrono::milliseconds upTo) override {
    now_ += upTo;
    for (auto it = planned_.begin(); it != planned_.end();) {
      if (it->first <= now_) {
        auto what = std::move(it->second);
        it = planned_.erase(it);
        what();
      } else {
        ++it;
      }
    }
  }
  Clock::time_point Now() override { return now_; }
  void Start() override { ++starts; }
  void Stop() override { ++stops; }

  // `what` happens once the clock has moved on by `delay`.
  void After(std::chrono::milliseconds delay, std::function<void()> what) {
    planned_.emplace_back(now_ + delay, std::move(what));
  }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - Clock::time_point{});
  }

  DesktopSignals state;
  int starts = 0;
  int stops = 0;

 private:
  Clock::time_point now_{};
  std::vector<std::pair<Clock::time_point, std::function<void()>>> planned_;
};

// Plain text clipboard. Setting it makes it ours; what another program puts
// there (PutForeign) takes it from us, as the watch then tells.
class FakeClipboard : public Clipboard {
 public:
  explicit FakeClipboard(EventLog* log = nullptr, FakeDesktopWatch* watch = nullptr)
      : log_(log), watch_(watch) {}

  void SetText(const std::string& value) override {
    if (log_) log_->push_back("clip:set:" + value);
    text = value;
    ours = value;
    if (watch_) watch_->state.clipboardOurs = true;
    if (onSet) onSet(value);
  }
  std::string Text() override { return text; }

  void PutForeign(const std::string& value) {
    if (log_) log_->push_back("clip:foreign:" + value);
    text = value;
    if (watch_) {
      watch_->state.clipboardOurs = false;
      ++watch_->state.clipboardTaken;
    }
  }

  std::string text;
  std::string ours;
  std::function<void(const std::string&)> onSet;

 private:
  EventLog* log_;
  FakeDesktopWatch* watch_;
};

// Records the keys; refuses (TargetLostError) when `windows` says the target
// is not the active window; `onKeys` plays the receiving program.
class FakeKeystrokeSender : public KeystrokeSender {
 public:
  FakeKeystrokeSender(FakeWindowSystem* windowsToCheck = nullptr, EventLog* log = nullptr)
      : windows_(windowsToCheck), log_(log) {}

  KeysOutcome SendKeys(WindowHandle target, std::string_view keys) override {
    if (windows_ && !windows_->IsForeground(target)) {
      if (log_) log_->push_back("keys-refused:" + std::string(keys));
      throw TargetLostError();
    }
    if (log_) log_->push_back("keys:" + std::string(keys));
    sent.push_back({target, std::string(keys)});
    if (auto it = failOn.find(std::string(keys)); it != failOn.end()) throw it->second;
    if (onKeys) return onKeys(target, keys);
    return {};
  }

  struct Sent {
    WindowHandle target;
    std::string keys;
  };
  std::vector<Sent> sent;
  std::map<std::string, DeliveryError> failOn;  // keys that fail with this error
  std::function<KeysOutcome(WindowHandle, std::string_view)> onKeys;

 private:
  FakeWindowSystem* windows_;
  EventLog* log_;
};

// Records what is typed ("+Alt", "-Alt"); the user's modifiers and Caps
// Lock are set by the test, `held` for as long as `heldFor` Wait calls last.
class FakeKeyboard : public Keyboard {
 public:
  void Check(const std::string& key) override {
    if (key == "NoSuchKey") throw DeliveryError(5, "No key of this keyboard types it.");
  }
  void Press(const std::string& key) override {
    Check(key);
    typed.push_back("+" + key);
    if (onPress) onPress(key);
  }
  void Release(const std::string& key) override { typed.push_back("-" + key); }
  void Flush() override {}
  bool ModifierHeld(bool* alt) override {
    if (!userHolds) return false;
    if (alt != nullptr && *userHolds == "Alt") *alt = true;
    if (userLetsGoAfter > 0 && --userLetsGoAfter == 0) userHolds.reset();
    return true;
  }
  bool CapsLockOn() override { return capsLock; }
  void SetCapsLock(bool on) override {
    typed.push_back(on ? "caps:on" : "caps:off");
    capsLock = on;
  }

  std::vector<std::string> typed;
  std::optional<std::string> userHolds;  // a modifier the user holds down
  int userLetsGoAfter = 0;                // 0: never
  bool capsLock = false;
  std::function<void(const std::string&)> onPress;
};

class FakeSoundPlayer : public SoundPlayer {
 public:
  explicit FakeSoundPlayer(EventLog* log = nullptr) : log_(log) {}
  void PlayAsync(const std::string& path) override {
    if (log_) log_->push_back("sound:" + path);
    played.push_back(path);
    if (fail) throw std::runtime_error("no sound device");
  }
  std::vector<std::string> played;
  bool fail = false;

 private:
  EventLog* log_;
};

class FakeDeliveryHost : public DeliveryHost {
 public:
  explicit FakeDeliveryHost(EventLog* log = nullptr) : log_(log) {}
  WindowHandle MainWindow() override { return mainWindow; }
  void ShowHourglass() override {
    Log("host:hourglass");
    hourglass = true;
  }
  void RestorePointer() override {
    Log("host:pointer");
    hourglass = false;
  }
  void ProcessMessages() override {
    Log("host:process");
    ++processed;
    if (onProcess) onProcess();
  }
  void MinimizeMainWindow() override {
    Log("host:minimize");
    ++minimized;
  }

  WindowHandle mainWindow = 1;
  bool hourglass = false;
  int processed = 0;
  int minimized = 0;
  std::function<void()> onProcess;  // e.g. the user switches windows meanwhile

 private:
  void Log(const char* what) {
    if (log_) log_->push_back(what);
  }
  EventLog* log_;
};

}  // namespace alertwell::testing
