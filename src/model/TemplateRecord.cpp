#include "model/TemplateRecord.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <utility>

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

// Nearly every entry ends in four single digits, "|4|0|0|0": those are read
// at once, as the general reading below would read them. Loading 10,000
// templates takes about a tenth less time so.
bool TakeSingleDigitNumbers(std::string_view entry, std::size_t second, TemplateRecord& record) {
  const std::size_t size = entry.size();
  if (size < 8 || size - 8 <= second) return false;
  const char* tail = entry.data() + size - 8;
  for (int n = 0; n < 4; ++n) {
    if (tail[2 * n] != kSeparator || tail[2 * n + 1] < '0' || tail[2 * n + 1] > '9') return false;
  }
  record.iconIndex = static_cast<std::int16_t>(tail[1] - '0');
  record.buttonSet = static_cast<std::int16_t>(tail[3] - '0');
  record.defaultIndex = static_cast<std::int16_t>(tail[5] - '0');
  record.systemModal = static_cast<std::int16_t>(tail[7] - '0');
  return true;
}

}  // namespace

TemplateRecord::TemplateRecord(std::string_view name, std::string_view message,
                               std::string_view caption, std::int16_t buttons,
                               std::int16_t defaultButton, std::int16_t modal, std::int16_t icon,
                               std::int32_t flags)
    : buttonSet(buttons),
      defaultIndex(defaultButton),
      systemModal(modal),
      iconIndex(icon),
      extraFlags(flags) {
  SetTexts(name, caption, message);
}

TemplateRecord::TemplateRecord(const TemplateRecord& other)
    : buttonSet(other.buttonSet),
      defaultIndex(other.defaultIndex),
      systemModal(other.systemModal),
      iconIndex(other.iconIndex),
      extraFlags(other.extraFlags) {
  if (other.text_) TakeTexts(other.Texts(), other.nameSize_, other.captionSize_);
}

TemplateRecord& TemplateRecord::operator=(const TemplateRecord& other) {
  if (this != &other) *this = TemplateRecord(other);
  return *this;
}

bool TemplateRecord::operator==(const TemplateRecord& other) const {
  return nameSize_ == other.nameSize_ && captionSize_ == other.captionSize_ &&
         Texts() == other.Texts() && buttonSet == other.buttonSet &&
         defaultIndex == other.defaultIndex && systemModal == other.systemModal &&
         iconIndex == other.iconIndex && extraFlags == other.extraFlags;
}

void TemplateRecord::SetTexts(std::string_view name, std::string_view caption,
                              std::string_view message) {
  // The new block is made before the old one goes: the texts may lie in it.
  const std::size_t size = name.size() + caption.size() + message.size() + 2;
  std::unique_ptr<char[]> block;
  if (size > 2) {
    block = std::make_unique_for_overwrite<char[]>(size);
    char* to = block.get();
    const auto put = [&to](std::string_view text) {
      if (!text.empty()) std::memcpy(to, text.data(), text.size());
      to += text.size();
    };
    put(name);
    *to++ = kSeparator;
    put(caption);
    *to++ = kSeparator;
    put(message);
  }
  text_ = std::move(block);
  size_ = static_cast<std::uint32_t>(text_ ? size : 0);
  nameSize_ = static_cast<std::uint32_t>(name.size());
  captionSize_ = static_cast<std::uint32_t>(caption.size());
}

void TemplateRecord::TakeTexts(std::string_view texts, std::size_t nameSize,
                               std::size_t captionSize) {
  nameSize_ = static_cast<std::uint32_t>(nameSize);
  captionSize_ = static_cast<std::uint32_t>(captionSize);
  if (texts.size() <= 2) {
    text_.reset();
    size_ = 0;
    return;
  }
  text_ = std::make_unique_for_overwrite<char[]>(texts.size());
  std::memcpy(text_.get(), texts.data(), texts.size());
  size_ = static_cast<std::uint32_t>(texts.size());
}

TemplateRecord EmptyDesign(std::string_view name) {
  TemplateRecord record;
  record.SetName(name);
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

void NextTemplateKey(std::string& key) {
  // Counting up the digits: 999 turns into 000, and a 1 goes before them.
  std::size_t i = key.size();
  while (i > 0 && key[i - 1] == '9') key[--i] = '0';
  if (i > 0 && key[i - 1] >= '0' && key[i - 1] <= '8') {
    ++key[i - 1];
  } else {
    key.insert(i, 1, '1');
  }
}

std::string FormatTemplateEntry(const TemplateRecord& record) {
  char room[kTemplateNumbersRoom];
  std::string entry(record.Texts());
  entry.append(FormatTemplateNumbers(record, room));
  return entry;
}

std::string_view FormatTemplateNumbers(const TemplateRecord& record,
                                       char (&room)[kTemplateNumbersRoom]) {
  char* end = room;
  for (const std::int16_t number :
       {record.iconIndex, record.buttonSet, record.defaultIndex, record.systemModal}) {
    *end++ = kSeparator;
    // Nearly every number is a single digit.
    if (number >= 0 && number <= 9) {
      *end++ = static_cast<char>('0' + number);
    } else {
      end = std::to_chars(end, room + kTemplateNumbersRoom, number).ptr;
    }
  }
  return std::string_view(room, static_cast<std::size_t>(end - room));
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
  if (second != std::string_view::npos) {
    TemplateRecord record;
    if (TakeSingleDigitNumbers(entry, second, record)) {
      record.TakeTexts(entry.substr(0, entry.size() - 8), first, second - first - 1);
      return record;
    }
  }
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
  record.TakeTexts(entry.substr(0, right[0]), first, second - first - 1);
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
