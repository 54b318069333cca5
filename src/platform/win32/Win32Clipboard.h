#pragma once
#include <string>

#include "delivery/Platform.h"

namespace alertwell {

// The system clipboard's Unicode text. Windows keeps the text after the
// program ends, so no owner window is needed.
class Win32Clipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::string Text() override;  // empty when the clipboard holds no text
};

}  // namespace alertwell
