#pragma once
#include <string>

#include "model/ButtonFlagTable.h"

namespace alertwell {

// The program's title, shown by every message box that has none of its own.
inline constexpr const char* kProgramTitle = "Alertwell";

// Windows message-box answers.
enum Answer : int {
  IdOk = 1,
  IdCancel = 2,
  IdAbort = 3,
  IdRetry = 4,
  IdIgnore = 5,
  IdYes = 6,
  IdNo = 7,
};

// The platform's message box and standard beep. Every caller passes its
// title explicitly (kProgramTitle when the box has none of its own).
class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual void Beep() = 0;
  // Shows a modal box and returns the answer (an Answer value).
  virtual int Show(const std::string& text, int style, const std::string& title) = 0;
};

}  // namespace alertwell
