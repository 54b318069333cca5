#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace alertwell {

// The small text routines the whole program shares; text is UTF-8 bytes.

// Length of the well-formed UTF-8 sequence that starts `text`; 0 when there is
// none there (empty text, a stray continuation byte, an overlong form, a
// surrogate, a value beyond U+10FFFF). Stores the code point in `codePoint`
// when it is given and the sequence is well formed.
std::size_t Utf8SequenceLength(std::string_view text, char32_t* codePoint = nullptr);

// Code points of `text`; every byte that starts no well-formed sequence counts as one.
std::size_t CountCodePoints(std::string_view text);

// Appends the UTF-8 form of `codePoint` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kSpacesAndTabs = " \t";

// `text` without the characters of `blanks` at both ends.
std::string_view Trimmed(std::string_view text, std::string_view blanks = kSpaces);

// `text` without spaces at both ends, as the text boxes trim; tabs stay.
inline std::string TrimBlanks(std::string_view text) { return std::string(Trimmed(text)); }

// ASCII A to Z become a to z; every other byte stays.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiLowerCase(std::string_view text);

// Equal when compared without regard to ASCII case.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Lower case for template names: ASCII and the Latin-1 capitals (U+00C0 to
// U+00DE without the multiplication sign) become small letters.
std::string LowerCase(std::string_view text);

// A 64-bit hash of the bytes, continuing from `seed`: for telling whether
// texts changed, never for security.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed = 0);

// Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
std::string ToCrLf(std::string_view text);

// Replaces every occurrence of `search`, scanning left to right and going on
// right behind each match, so matches never overlap and replaced text is
// never searched again. Matching is exact and case-sensitive. An empty
// search text leaves the source unchanged.
std::string ReplaceAll(std::string_view source, std::string_view search,
                       std::string_view replacement);

}  // namespace alertwell
