#pragma once
// How the settings file is spelled: blanks, names that match without regard
// to case, "[section]" and "key=value" lines, and values as Windows' profile
// functions read and write them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/Text.h"

namespace alertwell::ini {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The blanks Windows' profile reader trims: a Ctrl-Z (the end mark of old
// DOS files) too, so that "\x1A[Templates]" opens that section.
inline constexpr std::string_view kBlanks = std::string_view(" \t\v\f\x1A", 5);
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

// The hot paths keep these inline; the rules are the core's shared ones.
inline std::string_view Trim(std::string_view s) {
  // Most names and values have nothing to trim.
  if (s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()))) return s;
  return Trimmed(s, kBlanks);
}

inline unsigned char FoldCase(char c) { return static_cast<unsigned char>(AsciiLower(c)); }

// Names match without regard to ASCII case; the hash folds the same way so
// that no lower-cased copy of a name is ever made.
inline std::uint64_t NameHash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    h ^= FoldCase(c);
    h *= 1099511628211ull;
  }
  // The probe uses the low bits; spread the last bytes' influence over them.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// A line break, or `stop`, in a name. Eight bytes at a time: a save checks
// the name of every key it writes.
inline bool HasBreakOr(std::string_view name, char stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  if (name.size() < 8) {
    bool found = false;
    for (const char c : name) found |= (c == '\r') | (c == '\n') | (c == stop);
    return found;
  }
  // A byte of the word equals c exactly when the word ^ c in every byte has
  // a zero byte; the last word may overlap the one before.
  const auto holds = [](std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return (x - kOnes) & ~x & (kOnes * 0x80);
  };
  std::uint64_t seen = 0;
  for (std::size_t i = 0;; i += 8) {
    if (i + 8 > name.size()) i = name.size() - 8;
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, sizeof word);
    seen |= holds(word, '\r') | holds(word, '\n') | holds(word, stop);
    if (i + 8 == name.size()) return seen != 0;
  }
}

// False when `text` holds no byte below 14, so neither a NUL nor a line
// break: most values hold none and need no closer look. Looks at eight
// bytes at a time.
inline bool MayHoldControl(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  // Some byte of a word is below 14 exactly when its high bit is set in
  // (word - 14 each) & ~word; gathered over all words without a branch,
  // which the compiler may then do many words at a time.
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    seen |= (word - kOnes * 14) & ~word;
  }
  bool low = (seen & kOnes * 0x80) != 0;
  for (; i < text.size(); ++i) low |= static_cast<unsigned char>(text[i]) < 14;
  return low;
}

inline bool HasLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\n', text.size()) != nullptr ||
         std::memchr(text.data(), '\r', text.size()) != nullptr;
}

// One line of a section, viewing text the document holds. Key lines keep
// their text as read so that an untouched file is written back as it was;
// `key` and `value` (blanks trimmed) lie inside `text`.
struct Line {
  std::string_view text;
  std::string_view key;
  std::string_view value;
  bool isKey = false;
};

// The value after the "=" as Windows' profile reader gives it: blanks
// trimmed, cut at a NUL, and one pair of enclosing quotes (double or single)
// removed.
std::string_view ValueAsRead(std::string_view written, bool mayHoldNul = true);

// What WriteString puts after the "=" so that both readers give `value` back:
// a line break becomes a blank and a NUL ends the value (neither can stand in
// a value); a value that would lose its edge blanks or its own enclosing
// quotes is enclosed in double quotes, which the reader removes. A value of
// blanks only stays as it is and reads as empty. Returns the length to write,
// with `quote` telling whether it is enclosed.
std::size_t WrittenValueSize(std::string_view value, bool& quote);
// The same for a value that holds no NUL, with `blankOnly` telling whether
// it reads as empty.
std::size_t WrittenSizeWithoutNul(std::string_view value, bool& quote, bool& blankOnly);

// Splits "key = value" into its parts; false for a line that holds no key.
// `mayHoldNul` false: the text is known to hold none.
bool ParseKeyLine(Line& line, bool mayHoldNul = true);

// The name of a "[name]" line; false for any other line.
bool ParseSectionLine(std::string_view text, std::string_view& name);

// Names that the reader would split differently are refused rather than
// written into a file that then reads back wrong.
bool IsWritableKey(std::string_view keyName);

}  // namespace alertwell::ini
