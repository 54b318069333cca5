#pragma once
#include <string>
#include <string_view>

namespace alertwell {

bool IsValidUtf8(std::string_view bytes);
// Decodes Windows-1252 text into UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// Text as read from a file: a UTF-8 byte order mark is dropped; text that is
// not valid UTF-8 is taken as Windows-1252.
std::string DecodeTextFile(std::string_view bytes);

}  // namespace alertwell
