#include "model/IniSyntax.h"

#include <algorithm>

namespace alertwell::ini {

std::string_view ValueAsRead(std::string_view written, bool mayHoldNul) {
  std::string_view value = Trim(written);
  if (const std::size_t nul = mayHoldNul ? value.find('\0') : std::string_view::npos;
      nul != std::string_view::npos) {
    value = value.substr(0, nul);
  }
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::size_t WrittenValueSize(std::string_view value, bool& quote) {
  if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
    value = value.substr(0, nul);
  }
  bool blankOnly = false;
  return WrittenSizeWithoutNul(value, quote, blankOnly);
}

std::size_t WrittenSizeWithoutNul(std::string_view value, bool& quote, bool& blankOnly) {
  const auto loose = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
  const bool edgeBlanks = !value.empty() && (loose(value.front()) || loose(value.back()));
  // Only a value with a loose edge can be blanks only.
  blankOnly = value.empty() || (edgeBlanks && std::all_of(value.begin(), value.end(), loose));
  const bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
  quote = !blankOnly && (edgeBlanks || enclosed);
  return value.size() + (quote ? 2 : 0);
}

bool ParseKeyLine(Line& line, bool mayHoldNul) {
  const std::string_view text = line.text;
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  if (b == text.size() || text[b] == ';') return false;
  // A line without "=" is a key without a value to Windows: it hides a
  // later line of that name, and a write gives it its value.
  const std::size_t eq = text.find('=', b);
  std::size_t ke = eq == std::string_view::npos ? text.size() : eq;
  while (ke > b && IsBlank(text[ke - 1])) --ke;
  if (ke == b) return false;
  line.isKey = true;
  line.key = text.substr(b, ke - b);
  line.value = eq == std::string_view::npos ? std::string_view()
                                            : ValueAsRead(text.substr(eq + 1), mayHoldNul);
  return true;
}

bool ParseSectionLine(std::string_view text, std::string_view& name) {
  // Most lines are keys: their first character already tells.
  if (text.empty() || (text.front() != '[' && !IsBlank(text.front()))) return false;
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() != '[') return false;
  // The name ends at the last "]", as Windows reads "[a]b]".
  const std::size_t close = t.rfind(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

bool IsWritableKey(std::string_view keyName) {
  return !keyName.empty() && !HasBreakOr(keyName, '=') && keyName.front() != ';' &&
         keyName.front() != '[';
}

}  // namespace alertwell::ini
