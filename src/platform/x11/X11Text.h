#pragma once
#include <string>
#include <string_view>

namespace alertwell {

// Window titles come from other programs and may hold anything.

// ISO 8859-1 (what WM_NAME of type STRING holds) to UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// The text unchanged when it is valid UTF-8; otherwise every byte that does
// not start a well-formed sequence (overlong forms, surrogates, code points
// above U+10FFFF, truncated sequences) becomes U+FFFD.
std::string RepairUtf8(std::string_view text);

// The code point of a text that is exactly one UTF-8 sequence, or -1.
long SingleCodePoint(std::string_view text);

}  // namespace alertwell
