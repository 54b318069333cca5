#pragma once
#include <functional>
#include <string_view>

#include "delivery/Platform.h"

namespace alertwell {

// Types keystroke strings with SendInput into the verified foreground
// window; every key pressed is released on every path.
class Win32KeystrokeSender : public KeystrokeSender {
 public:
  explicit Win32KeystrokeSender(std::function<void(int)> pump);
  void SendKeys(WindowHandle target, std::string_view keys) override;

 private:
  void Pump(int milliseconds);
  std::function<void(int)> pump_;
};

// The virtual-key code for a name of kKeyNames, 0 for an unknown name;
// `extended` tells whether the key needs the extended-key flag.
unsigned short VirtualKeyForName(std::string_view name, bool& extended);

}  // namespace alertwell
