#pragma once
#include <string>

namespace alertwell {

// Without a display Qt ends the program by abort(), advising to reinstall
// it. The program says instead that its window needs a display, and that
// --generate does not.

// True when Qt is sure to find no display: no X display could be opened and
// Qt may use X only (`qtPlatform`, the value of QT_QPA_PLATFORM, is unset or
// names xcb alone, and no Wayland session is announced by `waylandDisplay`
// or `sessionType`, the values of WAYLAND_DISPLAY and XDG_SESSION_TYPE).
// Null stands for an unset variable.
bool OnlyAnXDisplayCouldServe(bool xDisplayOpened, const char* qtPlatform,
                              const char* waylandDisplay, const char* sessionType);

// The message for the standard error; `reason` says what was missing.
std::string NoDisplayText(const std::string& reason);

// Why no X display could be opened, from the value of DISPLAY (null: unset).
std::string NoXDisplayReason(const char* display);

// While an object of this lives, a fatal message from Qt (no platform plugin
// could start: a Wayland display that does not answer, a missing plugin)
// prints NoDisplayText and ends the program with status 1 instead of
// aborting. Qt's other messages pass through as before. The lock the
// start-up took stays behind then, and the next start takes it over as
// one of a copy that crashed.
class NoDisplayGuard {
 public:
  NoDisplayGuard();
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

}  // namespace alertwell
