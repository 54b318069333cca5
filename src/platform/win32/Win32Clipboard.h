#pragma once
#include <string>

#include "delivery/Platform.h"

namespace alertwell {

class Win32ClipboardOwner;

// The system clipboard's Unicode text. With an owner, our text is put there
// through it, to be rendered when asked for; without one it is put there at
// once (Windows keeps it after the program ends).
class Win32Clipboard : public Clipboard {
 public:
  explicit Win32Clipboard(Win32ClipboardOwner* owner = nullptr) : owner_(owner) {}
  void SetText(const std::string& text) override;
  std::string Text() override;  // empty when the clipboard holds no text

 private:
  Win32ClipboardOwner* owner_;
};

}  // namespace alertwell
