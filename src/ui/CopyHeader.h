#pragma once
#include <string>

class QDateTime;

namespace alertwell {

struct AppContext;

// header.txt in the program directory: the file the header editor writes and
// the one named when the header cannot be read.
std::string HeaderFilePath(const AppContext& ctx);

// Expands header.txt ("%DATE%" in the regional long or short form chosen by
// LongDate, "%TIME%" as 24-hour "HH:mm") and puts it on the clipboard with
// CR LF line ends; plays the copy sound when SoundOnCopy is on. When no header
// can be read: beep and a stop message, the clipboard untouched.
void CopyHeader(AppContext& ctx);
// The same with the date and time given (for tests).
void CopyHeader(AppContext& ctx, const QDateTime& now);

}  // namespace alertwell
