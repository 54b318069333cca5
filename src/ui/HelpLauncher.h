#pragma once
#include <functional>
#include <string>

class QUrl;

namespace alertwell {

struct AppContext;

// Hands a URL to the desktop's handler; false when it could not be started.
using UrlOpener = std::function<bool(const QUrl&)>;

// Opens the user manual (manual.html, the program directory's copy first,
// then the installed one) at `anchor`. On failure, a missing manual
// included: beep and "Cannot run " + PageViewerName() with the stop icon.
// `opener` defaults to the system's page viewer; when the viewer ends
// saying it could not show the page (xdg-open's exit status), that is
// reported when it comes, the window not waiting. Returns whether the
// viewer started.
bool ShowHelp(AppContext& ctx, const std::string& anchor, const UrlOpener& opener = {});

}  // namespace alertwell
