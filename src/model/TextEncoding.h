#pragma once
#include <string>
#include <string_view>

namespace alertwell {

bool IsValidUtf8(std::string_view bytes);
// Decodes Windows-1252 text into UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// Decodes text line by line (CR and LF end lines): a line that is valid UTF-8
// stays as it is, any other is taken as Windows-1252. A file that a copy of
// the program on Windows added to reads right in both parts.
std::string DecodeLines(std::string_view bytes);
// Text as read from a file: a UTF-8 byte order mark is dropped; lines that are
// not valid UTF-8 are taken as Windows-1252.
std::string DecodeTextFile(std::string_view bytes);

// UTF-16 text without its byte order mark, little- or big-endian, as UTF-8.
// An unpaired surrogate becomes U+FFFD; an odd last byte is no character.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// Appends UTF-8 text as UTF-16; a byte that starts no well-formed sequence
// is taken as Windows-1252, as the readers of the text would take it.
void AppendAsUtf16(std::string& out, std::string_view utf8, bool bigEndian);

}  // namespace alertwell
