#pragma once
#include <functional>
#include <thread>
#include <utility>

#include "delivery/Platform.h"

namespace alertwell {

// What the program runs with when there is no X display: no window is ever
// found, so direct paste falls back to the clipboard.
class NullWindowSystem : public WindowSystem {
 public:
  WindowHandle FirstInBand(WindowHandle) override { return 0; }
  WindowHandle Next(WindowHandle) override { return 0; }
  WindowHandle Owner(WindowHandle) override { return 0; }
  bool IsVisible(WindowHandle) override { return false; }
  bool IsMinimized(WindowHandle) override { return false; }
  bool IsWin32Program(WindowHandle) override { return false; }
  std::string Title(WindowHandle) override { return {}; }
  WindowHandle LastActivePopup(WindowHandle window) override { return window; }
  bool SetForeground(WindowHandle) override { return false; }
  bool IsForeground(WindowHandle) override { return false; }
};

// No window can be active without a display.
class NullKeystrokeSender : public KeystrokeSender {
 public:
  KeysOutcome SendKeys(WindowHandle, std::string_view) override { throw TargetLostError(); }
};

// Nothing to watch; waiting runs the event loop.
class NullDesktopWatch : public DesktopWatch {
 public:
  explicit NullDesktopWatch(std::function<void(int)> pump) : pump_(std::move(pump)) {}
  DesktopSignals Signals() override { return {}; }
  void Wait(std::chrono::milliseconds upTo) override {
    if (pump_) {
      pump_(static_cast<int>(upTo.count()));
    } else {
      std::this_thread::sleep_for(upTo);
    }
  }

 private:
  std::function<void(int)> pump_;
};

}  // namespace alertwell
