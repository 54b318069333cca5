#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "delivery/Platform.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11WindowSystem.h"

namespace alertwell {

// Types keystroke strings through XTest: synthetic events from XSendEvent are
// ignored by Wine and many toolkits. Keys go only into the verified active
// window, after the user has let go of every modifier, with Caps Lock off
// while they are sent; no key stays pressed on any path.
class X11KeystrokeSender : public KeystrokeSender {
 public:
  X11KeystrokeSender(std::shared_ptr<X11Display> display, X11WindowSystem& windows,
                     std::function<void(int)> pump);
  void SendKeys(WindowHandle target, std::string_view keys) override;

 private:
  // True when the user holds Shift, Ctrl, Alt or another modifier; `alt`
  // tells whether Alt (Mod1) is among them.
  bool ModifierHeld(bool* alt = nullptr);
  void Pump(int milliseconds);

  std::shared_ptr<X11Display> display_;
  X11WindowSystem& windows_;
  std::function<void(int)> pump_;
  bool hasXTest_ = false;
};

}  // namespace alertwell
