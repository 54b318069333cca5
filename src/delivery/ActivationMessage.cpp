#include "delivery/ActivationMessage.h"

namespace alertwell {

std::string CantActivateText(std::string_view text, IdeFocus focus) {
  std::string result(text);
  if (focus == IdeFocus::Refused) {
    result += "\r\n\r\n";
    result += kIdeRefusedLine;
  }
  return result;
}

std::string DialogInFrontText(std::string_view title, std::string_view tail) {
  std::string result = "Visual Basic shows a dialog";
  if (!title.empty()) {
    result += " (\"";
    result += title;
    result += "\")";
  }
  result += ". Close it, put the caret in the code and try again.";
  if (!tail.empty()) {
    result += "\r\n\r\n";
    result += tail;
  }
  return result;
}

}  // namespace alertwell
