#pragma once
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <vector>

#include "delivery/Platform.h"
#include "platform/x11/X11ActivationHistory.h"
#include "platform/x11/X11Display.h"

namespace alertwell {

// The window walk over X11: the window manager's stacking list (top first),
// or else the client windows found in the window tree in stacking order. A
// window that vanishes on the way is simply not the window looked for.
class X11WindowSystem : public WindowSystem {
 public:
  // `history` tells which windows were active last; without one (or without a
  // window manager to tell it) a window's topmost visible owned window stands
  // for its last active popup.
  X11WindowSystem(std::shared_ptr<X11Display> display, std::function<void(int)> pump,
                  std::shared_ptr<X11ActivationHistory> history = nullptr);

  WindowHandle FirstInBand(WindowHandle self) override;
  WindowHandle Next(WindowHandle window) override;
  WindowHandle Owner(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  bool IsWin32Program(WindowHandle window) override;
  std::string Title(WindowHandle window) override;
  WindowHandle LastActivePopup(WindowHandle window) override;
  bool SetForeground(WindowHandle window) override;
  bool IsForeground(WindowHandle window) override;

  // Puts the window into the window manager's always-on-top band or takes it
  // out, then activates it. False without a window manager that offers it.
  bool SetAbove(WindowHandle window, bool on);

  // Top-level windows, top first.
  std::vector<Window> Stacking();

 private:
  bool HasState(Window window, const char* stateName);
  // Children of `window`, top first; none when it is gone.
  std::vector<Window> Children(Window window);
  // The client window inside a top-level window (a frame), or the top-level
  // window itself when it holds none.
  Window ClientIn(Window topLevel);
  // ICCCM WM_STATE: -1 when the window has none.
  long WmState(Window window);
  void Pump(int milliseconds);

  std::shared_ptr<X11Display> display_;
  std::function<void(int)> pump_;
  std::shared_ptr<X11ActivationHistory> history_;
  std::vector<Window> walk_;  // the list the current walk follows
};

}  // namespace alertwell
