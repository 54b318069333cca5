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

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The hot paths keep these inline; the rules are the core's shared ones.
inline std::string_view Trim(std::string_view s) { return Trimmed(s, kSpacesAndTabs); }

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

// A line break, or `stop`, in a name.
inline bool HasBreakOr(std::string_view name, char stop) {
  for (const char c : name) {
    if (c == '\r' || c == '\n' || c == stop) return true;
  }
  return false;
}

// False when `text` holds no byte below 14, so neither a NUL nor a line
// break: most values hold none and need no closer look. Looks at eight
// bytes at a time.
inline bool MayHoldControl(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    // Some byte of the word is below 14 exactly when this is not zero.
    if (((word - kOnes * 14) & ~word & kOnes * 0x80) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 14) return true;
  }
  return false;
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
