#pragma once
#include <functional>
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
  // The owner is started by the first command that needs it, not with the
  // program: its connection and thread would cost every start-up, most of
  // which never copy. A failed start is not tried again.
  explicit X11ClipboardHold(std::function<std::unique_ptr<X11ClipboardOwner>()> start);
  // False when the owner cannot be started (no XFixes): Qt's clipboard
  // then takes the text.
  bool Own(const std::string& text) override;
  bool OwnedText(std::string* text) override;
  void KeepAfterExit() override;

  // Started now when not yet; null when it cannot be.
  X11ClipboardOwner* owner();

 private:
  std::function<std::unique_ptr<X11ClipboardOwner>()> start_;
  std::unique_ptr<X11ClipboardOwner> owner_;
};

}  // namespace alertwell
