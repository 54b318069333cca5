#include "model/ConfigFieldRules.h"

#include <charconv>
#include <cmath>

#include "model/MessageService.h"
#include "model/TemplateRecord.h"

namespace alertwell {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimSpacesAndTabs(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// [+-]? (digits (. digits*)? | . digits+)
bool IsPlainDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t before = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++before;
  std::size_t after = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++after;
  }
  return i == text.size() && (before > 0 || after > 0);
}

const char* const kIncorrectInput = "Incorrect input";

}  // namespace

std::optional<double> ParseConfigNumber(std::string_view text) {
  text = TrimSpacesAndTabs(text);
  if (!IsPlainDecimal(text)) return std::nullopt;
  const bool negative = text.front() == '-';
  if (text.front() == '+' || negative) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool IsNumberBetween(std::string_view text, double low, double high) {
  const std::optional<double> value = ParseConfigNumber(text);
  return value && *value >= low && *value <= high;
}

std::optional<std::int16_t> ToInt16Setting(std::string_view text) {
  const std::optional<double> number = ParseConfigNumber(text);
  if (!number) return std::nullopt;
  double rounded = std::floor(*number);
  const double fraction = *number - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

FieldVerdict CheckBaseTabs(std::string_view text) {
  if (IsNumberBetween(text, 0, 10)) return {};
  return {false, "This number must be beetween 0 and 10", MsgStyle::OkOnly, kIncorrectInput,
          true, "1"};
}

FieldVerdict CheckTabsWidth(std::string_view text, int current) {
  if (!IsNumberBetween(text, 1, 10)) {
    return {false, "This number must be beetween 1 and 10. It's recommended to keep it 4.",
            MsgStyle::OkOnly, kIncorrectInput, true, "1"};
  }
  if (*ParseConfigNumber(text) == current) return {};
  return {false,
          "Change the value of \"TAB width\" when using VB 4.0 32-bit only. Otherwise it's based "
          "on your VB environment setting \"Tab stop width\" and is changed automatically. "
          "\r\n\r\nAre you sure you want to change it?",
          MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, kProgramTitle, false,
          std::to_string(current), IdYes};
}

FieldVerdict CheckVariableName(std::string_view text) {
  if (!TrimBlanks(text).empty()) return {};
  return {false, "Are you ever heard about variable name that contains 0 chars?",
          MsgStyle::OkOnly, "Hey, you!", true, std::nullopt};
}

}  // namespace alertwell
