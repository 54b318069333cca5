#include "model/ExtraFlags.h"

#include "model/MessageBoxDesign.h"

namespace alertwell {

std::size_t PromptLength(std::string_view message) {
  const std::string prompt = MakeTestPrompt(message);
  std::size_t characters = 0;
  for (unsigned char c : prompt) {
    if ((c & 0xC0) != 0x80) ++characters;  // continuation bytes belong to their lead
  }
  return characters;
}

}  // namespace alertwell
