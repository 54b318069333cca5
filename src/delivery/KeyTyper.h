#pragma once
#include <string_view>

#include "delivery/Platform.h"

namespace alertwell {

// Types keystroke strings into the active window through a Keyboard. This is
// where typing is decided: it waits for the user to let go of modifiers, leaves
// the menu mode a lone Alt release starts, keeps Caps Lock off while keys go
// out, waits for each Alt chord's menu to open and for the last one to close,
// sends no chord once the target has lost the focus, and releases every key it
// pressed on every path.
class KeyTyper : public KeystrokeSender {
 public:
  KeyTyper(Keyboard& keyboard, WindowSystem& windows, DesktopWatch& watch);
  KeysOutcome SendKeys(WindowHandle target, std::string_view keys) override;

 private:
  void AwaitModifiersUp(WindowHandle target);

  Keyboard& keyboard_;
  WindowSystem& windows_;
  DesktopWatch& watch_;
};

}  // namespace alertwell
