#pragma once
#include <cstdint>
#include <functional>

#include "delivery/Platform.h"

namespace alertwell {

class Win32ClipboardOwner;

// The desktop as a command sees it on Windows: a menu is open while the
// foreground window's thread is in menu mode; the clipboard is watched
// through `clipboard` when there is one (else Qt's clipboard serves it and
// nothing is told of it).
class Win32DesktopWatch : public DesktopWatch {
 public:
  explicit Win32DesktopWatch(std::function<void(int)> pump,
                             const Win32ClipboardOwner* clipboard = nullptr);
  DesktopSignals Signals() override;
  void Wait(std::chrono::milliseconds upTo) override;
  void Start() override;
  void Stop() override;

 private:
  std::function<void(int)> pump_;
  const Win32ClipboardOwner* clipboard_;
  bool watching_ = false;
  bool wasOpen_ = false;
  std::uint64_t opened_ = 0;
};

}  // namespace alertwell
