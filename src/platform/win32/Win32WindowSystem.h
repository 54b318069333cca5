#pragma once
#include <functional>

#include "delivery/Platform.h"

namespace alertwell {

// The window walk over the Win32 window functions, as the IDE locator was
// first written against.
class Win32WindowSystem : public WindowSystem {
 public:
  explicit Win32WindowSystem(std::function<void(int)> pump);

  WindowHandle FirstInBand(WindowHandle self) override;
  WindowHandle Next(WindowHandle window) override;
  WindowHandle Owner(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  std::string Title(WindowHandle window) override;
  WindowHandle LastActivePopup(WindowHandle window) override;
  bool SetForeground(WindowHandle window) override;
  bool IsForeground(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  bool IsWin32Program(WindowHandle) override { return true; }

  // SetWindowPos into the topmost band or out of it, then activation.
  bool SetTopmost(WindowHandle window, bool on);

 private:
  std::function<void(int)> pump_;
};

}  // namespace alertwell
