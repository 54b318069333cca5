#include "app/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace alertwell {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// QT_QPA_PLATFORM is a list of plugins to try in turn, each with optional
// arguments after a colon ("xcb:display=:1;wayland").
bool NamesXcbAlone(std::string_view platforms) {
  while (!platforms.empty()) {
    const std::size_t end = platforms.find(';');
    std::string_view entry = platforms.substr(0, end);
    entry = entry.substr(0, entry.find(':'));
    if (!entry.empty() && entry != "xcb") return false;
    if (end == std::string_view::npos) break;
    platforms.remove_prefix(end + 1);
  }
  return true;
}

QtMessageHandler previousHandler = nullptr;

void EndOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler != nullptr) {
      previousHandler(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    return;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string reason =
      "Qt could not start its platform plugin" +
      (IsSet(platform) ? " \"" + std::string(platform) + "\"" : std::string());
  std::fputs(NoDisplayText(reason).c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

bool OnlyAnXDisplayCouldServe(bool xDisplayOpened, const char* qtPlatform,
                              const char* waylandDisplay, const char* sessionType) {
  if (xDisplayOpened) return false;
  if (IsSet(qtPlatform)) return NamesXcbAlone(qtPlatform);
  return !IsSet(waylandDisplay) &&
         !(IsSet(sessionType) && std::string_view(sessionType) == "wayland");
}

std::string NoDisplayText(const std::string& reason) {
  return "alertwell: the window needs a display, and none could be opened (" + reason +
         ").\n"
         "Start Alertwell in a desktop session, or set DISPLAY to a running X server.\n"
         "alertwell --generate NAME needs no display: it prints the code of a saved template.\n";
}

std::string NoXDisplayReason(const char* display) {
  if (!IsSet(display)) return "DISPLAY is not set";
  return "no X server answers at DISPLAY=" + std::string(display);
}

NoDisplayGuard::NoDisplayGuard() { previousHandler = qInstallMessageHandler(EndOnFatal); }

NoDisplayGuard::~NoDisplayGuard() {
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

}  // namespace alertwell
