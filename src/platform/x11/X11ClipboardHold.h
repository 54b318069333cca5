#pragma once
#include <memory>
#include <string>

#include "platform/PlatformServices.h"
#include "platform/x11/X11ClipboardOwner.h"

namespace alertwell {

// Our hold on the X clipboard; at exit the text goes to the clipboard manager
// when one runs, else to a keeper process that serves it until another
// program takes the clipboard (as command-line clipboard tools do).
class X11ClipboardHold : public ClipboardHold {
 public:
  explicit X11ClipboardHold(std::unique_ptr<X11ClipboardOwner> owner);
  bool Own(const std::string& text) override;
  bool OwnedText(std::string* text) override;
  void KeepAfterExit() override;

  X11ClipboardOwner* owner() { return owner_.get(); }

 private:
  std::unique_ptr<X11ClipboardOwner> owner_;
};

}  // namespace alertwell
