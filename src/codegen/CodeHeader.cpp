#include "codegen/CodeHeader.h"

#include "model/Text.h"

namespace alertwell {

namespace {
constexpr std::string_view kDatePlaceholder = "%DATE%";
constexpr std::string_view kTimePlaceholder = "%TIME%";
}  // namespace

// The dates go in first; the times are then replaced only in the template's
// own text between them, so a date text that happens to hold "%TIME%" is
// left as it is.
std::string ExpandHeader(std::string_view templateText, std::string_view dateText,
                         std::string_view timeText) {
  std::string result;
  result.reserve(templateText.size());
  std::size_t from = 0;
  for (std::size_t at = templateText.find(kDatePlaceholder); at != std::string_view::npos;
       at = templateText.find(kDatePlaceholder, from)) {
    result += ReplaceAll(templateText.substr(from, at - from), kTimePlaceholder, timeText);
    result += dateText;
    from = at + kDatePlaceholder.size();
  }
  result += ReplaceAll(templateText.substr(from), kTimePlaceholder, timeText);
  return result;
}

}  // namespace alertwell
