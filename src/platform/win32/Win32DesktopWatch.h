#pragma once
#include <cstdint>
#include <functional>

#include "delivery/Platform.h"

namespace alertwell {

// The desktop as a command sees it on Windows: a menu is open while the
// foreground window's thread is in menu mode. The clipboard is not watched
// here; Qt's clipboard serves it.
class Win32DesktopWatch : public DesktopWatch {
 public:
  explicit Win32DesktopWatch(std::function<void(int)> pump);
  DesktopSignals Signals() override;
  void Wait(std::chrono::milliseconds upTo) override;
  void Start() override;
  void Stop() override;

 private:
  std::function<void(int)> pump_;
  bool watching_ = false;
  bool wasOpen_ = false;
  std::uint64_t opened_ = 0;
};

}  // namespace alertwell
