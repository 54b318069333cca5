#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/Platform.h"
#include "platform/x11/X11Display.h"

namespace alertwell {

// The keyboard through XTest: synthetic events from XSendEvent are ignored
// by Wine and many toolkits. Translates key names and characters to key
// codes, with Shift where the layout needs it.
class X11Keyboard : public Keyboard {
 public:
  explicit X11Keyboard(std::shared_ptr<X11Display> display);

  void Check(const std::string& key) override;
  void Press(const std::string& key) override;
  void Release(const std::string& key) override;
  void Flush() override;
  bool ModifierHeld(bool* alt) override;
  bool CapsLockOn() override;
  void SetCapsLock(bool on) override;

 private:
  struct Code {
    KeyCode code = 0;
    bool needsShift = false;
  };
  Code Lookup(const std::string& key);
  bool HasXTest();
  void Forget(KeyCode code);

  std::shared_ptr<X11Display> display_;
  std::optional<bool> hasXTest_;
  std::vector<KeyCode> down_;        // keys we hold down
  std::vector<KeyCode> shiftedFor_;  // keys we pressed Shift for
};

}  // namespace alertwell
