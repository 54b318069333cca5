#pragma once
#include <string>
#include <string_view>

namespace alertwell {

// The program's text is UTF-8; the wide Win32 calls take UTF-16. Malformed
// input becomes U+FFFD rather than failing.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Text as the Windows clipboard carries it: every line break a CR LF. The
// program's own texts end their lines in CR LF already; a text read from
// Qt's clipboard has them as LF, and an editor takes a lone LF for no break.
std::string WithCrLf(std::string_view text);

}  // namespace alertwell
