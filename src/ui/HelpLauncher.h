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
// `opener` defaults to xdg-open, whose failure to show the page (an exit
// status other than 0) is reported when it comes, the window not waiting
// (QDesktopServices::openUrl elsewhere). Returns whether the viewer started.
bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener = {});

}  // namespace alertwell
