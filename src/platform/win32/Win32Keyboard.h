#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "delivery/Platform.h"

namespace alertwell {

// The keyboard through SendInput: key names become virtual keys, characters
// the keys the layout types them with (with Shift, Ctrl or Alt as it needs),
// or Unicode input where no key types them.
class Win32Keyboard : public Keyboard {
 public:
  void Check(const std::string& key) override;
  void Press(const std::string& key) override;
  void Release(const std::string& key) override;
  void Flush() override;
  bool ModifierHeld(bool* alt) override;
  bool CapsLockOn() override;
  void SetCapsLock(bool on) override;

 private:
  // Modifiers pressed for a character, by the key they were pressed for.
  struct Added {
    std::string key;
    std::vector<unsigned short> modifiers;
  };
  std::vector<Added> added_;
  std::vector<unsigned short> down_;  // virtual keys we hold down
  bool refused_ = false;
};

// The virtual-key code for a name of kKeyNames, 0 for an unknown name;
// `extended` tells whether the key needs the extended-key flag.
unsigned short VirtualKeyForName(std::string_view name, bool& extended);

}  // namespace alertwell
