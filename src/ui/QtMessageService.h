#pragma once
#include <functional>
#include <string>

#include "model/MessageService.h"

class QWidget;

namespace alertwell {

// The platform's message box built from a Windows style value: buttons 0 to 5,
// icons 16 to 64, default button 256 or 512, system-modal 4096. Answers come
// back as the Windows answer values.
class QtMessageService : public MessageService {
 public:
  void Beep() override;
  int Show(const std::string& text, int style, const std::string& title) override;

  // The window the boxes belong to (kept above it by the window manager);
  // the active window when not set.
  void setOwner(std::function<QWidget*()> owner) { owner_ = std::move(owner); }

 private:
  std::function<QWidget*()> owner_;
};

}  // namespace alertwell
