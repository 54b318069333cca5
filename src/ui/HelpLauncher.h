#pragma once
#include <functional>
#include <string>

class QUrl;

namespace alertwell {

struct AppContext;

// Hands a URL to the desktop's handler; false when it could not be started.
using UrlOpener = std::function<bool(const QUrl&)>;

// The handler QDesktopServices starts for local files, as named to the user
// ("Cannot run " + this), with the trailing blank of that message.
std::string HelpViewerName();

// Opens the user manual (manual.html, the program directory's copy first,
// then the installed one) at `anchor`. On failure, a missing manual
// included: beep and "Cannot run " + HelpViewerName() with the stop icon.
// `opener` defaults to QDesktopServices::openUrl. Returns success.
bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener = {});

}  // namespace alertwell
