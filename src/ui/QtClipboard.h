#pragma once
#include <string>

#include "delivery/Platform.h"

class QClipboard;

namespace alertwell {

class ClipboardHold;

// The system clipboard, plain text only. Our text goes through the
// platform's own hold on the clipboard where there is one (it tells who
// fetches the text), else through Qt; other programs' text is read by Qt.
class QtClipboard : public Clipboard {
 public:
  QtClipboard();  // the application's clipboard; needs a QGuiApplication
  explicit QtClipboard(QClipboard* clipboard);

  // From now on our text goes through `hold` (may be null).
  void UseHold(ClipboardHold* hold) { hold_ = hold; }

  void SetText(const std::string& text) override;  // the empty text empties it
  std::string Text() override;

 private:
  QClipboard* clipboard_;
  ClipboardHold* hold_ = nullptr;
};

}  // namespace alertwell
