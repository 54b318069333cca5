#pragma once
#include <string>
#include <string_view>

namespace alertwell {

// The program's text is UTF-8; the wide Win32 calls take UTF-16. Malformed
// input becomes U+FFFD rather than failing.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace alertwell
