#pragma once
#include <chrono>
#include <string>

#include "delivery/Platform.h"

class QClipboard;

namespace alertwell {

// The system clipboard, plain text only, through Qt. Qt answers other
// programs' requests for what we put there from its event loop, so every
// wait here keeps that loop running.
class QtClipboard : public Clipboard {
 public:
  QtClipboard();  // the application's clipboard; needs a QGuiApplication
  explicit QtClipboard(QClipboard* clipboard);

  void SetText(const std::string& text) override;  // the empty text empties it
  std::string Text() override;
  std::string WaitForForeignText(std::chrono::milliseconds bound) override;

 private:
  QClipboard* clipboard_;
  std::string lastSet_;
};

}  // namespace alertwell
