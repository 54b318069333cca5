#include "model/TemplateRecord.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace alertwell {

namespace {

constexpr char kSeparator = '|';

bool IsNumberBlank(char c) { return c == ' ' || c == '\t'; }

enum class NumberResult { kOk, kEmpty, kNotANumber, kOutOfRange };

// Decimal text as VB's CInt takes it from a file: blanks around, an optional
// sign, digits. Anything else is not a number.
NumberResult ParseInt16(std::string_view text, std::int16_t& out) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsNumberBlank(text[b])) ++b;
  while (e > b && IsNumberBlank(text[e - 1])) --e;
  if (b == e) return NumberResult::kEmpty;

  bool negative = false;
  if (text[b] == '+' || text[b] == '-') {
    negative = text[b] == '-';
    ++b;
  }
  if (b == e) return NumberResult::kNotANumber;

  // Stop growing once past the range, so that a long run of digits neither
  // overflows nor passes as a small number.
  constexpr long kLimit = 32768;
  long magnitude = 0;
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return NumberResult::kNotANumber;
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  const long value = negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) return NumberResult::kOutOfRange;
  out = static_cast<std::int16_t>(value);
  return NumberResult::kOk;
}

void ReadNumber(std::string_view text, std::int16_t& out, const char* field,
                std::string_view key) {
  switch (ParseInt16(text, out)) {
    case NumberResult::kOk:
      return;
    case NumberResult::kEmpty:
      throw TemplateFormatError(std::string(key) + " has no value for " + field + ".");
    case NumberResult::kNotANumber:
      throw TemplateFormatError(std::string(key) + " has a " + field + " that is not a number.");
    case NumberResult::kOutOfRange:
      throw TemplateFormatError(std::string(key) + " has a " + field +
                                " outside -32768 to 32767.");
  }
}

// Saving formats every template: digits go straight into the text, without
// a temporary string per number.
void AppendDecimal(std::string& out, long value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

TemplateRecord EmptyDesign(std::string name) {
  TemplateRecord record;
  record.name = std::move(name);
  return record;
}

std::string TemplateKey(int number) {
  std::string key;
  FormatTemplateKey(number, key);
  return key;
}

void FormatTemplateKey(int number, std::string& key) {
  const unsigned magnitude =
      number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  key.assign(number < 0 ? "Template-" : "Template");
  if (count < 3) key.append(3 - count, '0');
  key.append(digits, count);
}

std::string FormatTemplateEntry(const TemplateRecord& record) {
  std::string entry;
  FormatTemplateEntry(record, entry);
  return entry;
}

void FormatTemplateEntry(const TemplateRecord& record, std::string& entry) {
  entry.clear();
  entry.reserve(record.name.size() + record.caption.size() + record.message.size() + 32);
  entry += record.name;
  entry += kSeparator;
  entry += record.caption;
  entry += kSeparator;
  entry += record.message;
  for (const std::int16_t number :
       {record.iconIndex, record.buttonSet, record.defaultIndex, record.systemModal}) {
    entry += kSeparator;
    AppendDecimal(entry, number);
  }
}

TemplateRecord ParseTemplateEntry(std::string_view entry) {
  return ParseTemplateEntry(entry, "The template entry");
}

TemplateRecord ParseTemplateEntry(std::string_view entry, std::string_view key) {
  // Name and caption end at the first two separators; the four numbers are
  // the last four fields, and whatever lies between is the message, so a "|"
  // typed into a message does not shift the fields.
  const std::size_t first = entry.find(kSeparator);
  const std::size_t second =
      first == std::string_view::npos ? first : entry.find(kSeparator, first + 1);
  std::array<std::size_t, 4> right{};  // separators of the four numbers, left to right
  std::size_t from = entry.size();
  bool enough = second != std::string_view::npos;
  for (std::size_t n = 4; enough && n-- > 0;) {
    const std::size_t at = from == 0 ? std::string_view::npos : entry.rfind(kSeparator, from - 1);
    if (at == std::string_view::npos || at <= second) {
      enough = false;
    } else {
      right[n] = at;
      from = at;
    }
  }
  if (!enough) throw TemplateFormatError(std::string(key) + " has too few fields.");

  TemplateRecord record;
  record.name = std::string(entry.substr(0, first));
  record.caption = std::string(entry.substr(first + 1, second - first - 1));
  record.message = std::string(entry.substr(second + 1, right[0] - second - 1));
  const auto field = [&](std::size_t n) {
    const std::size_t begin = right[n] + 1;
    const std::size_t end = n + 1 < right.size() ? right[n + 1] : entry.size();
    return entry.substr(begin, end - begin);
  };
  ReadNumber(field(0), record.iconIndex, "iconIndex", key);
  ReadNumber(field(1), record.buttonSet, "buttonSet", key);
  ReadNumber(field(2), record.defaultIndex, "defaultIndex", key);
  ReadNumber(field(3), record.systemModal, "systemModal", key);
  return record;
}

}  // namespace alertwell
