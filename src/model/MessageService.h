#pragma once
#include <string>

namespace alertwell {

// The program's title, shown by every message box that has none of its own.
inline constexpr const char* kProgramTitle = "Alertwell";

// Windows message-box style values; the program keeps them as its own
// vocabulary so that a design's flags reach the box unchanged.
namespace MsgStyle {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
inline constexpr int SystemModal = 4096;
// Beyond the designer's toggles (ExtraFlags.h).
inline constexpr int DefaultButton4 = 768;
inline constexpr int HelpButton = 16384;
inline constexpr int SetForeground = 65536;
inline constexpr int RightAligned = 524288;
inline constexpr int RtlReading = 1048576;
}  // namespace MsgStyle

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
