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

}  // namespace alertwell
