#pragma once
#include <cstddef>

#include "delivery/Platform.h"

namespace alertwell {

// What the IDE's main window has in its title (exact case).
inline constexpr const char* kIdeTitleText = "Microsoft Visual Basic";

// The walk gives up after this many windows, so that a window list that keeps
// changing under it cannot hold the program.
inline constexpr std::size_t kMaxWindowWalk = 10000;

// How the attempt to bring the IDE to the front ended. A desktop may refuse
// the activation (sway does by default), which is not the same as no IDE.
enum class IdeFocus {
  Activated,
  NotFound,
  Refused,        // found, but the desktop did not make it the active window
  Minimized,      // found minimized: left as it is, since a restored window may
                  // not take keys at once
  DialogInFront,  // a window the IDE owns was active last: left as it is,
                  // since keys meant for the code would go into it
};

// Walks the top-level windows from the top of `mainWindow`'s band down, takes
// the first visible, unowned window whose whole title contains kIdeTitleText,
// and brings it to the foreground, unless a window it owns was active in it
// last (a dialog the user keeps open behind the code window is no matter).
// `activated` (if given) receives the IDE's window when it is now the active
// one, else 0; `dialog` (if given) the IDE's window that was active last
// when that is one of its dialogs, else 0.
IdeFocus FocusIde(WindowSystem& windows, WindowHandle mainWindow, WindowHandle* activated = nullptr,
                  WindowHandle* dialog = nullptr);

// The IDE's dialog that has the focus now, or 0: what took the focus from
// `ide` while keys were going to it.
WindowHandle ActiveDialogOf(WindowSystem& windows, WindowHandle ide);

// FocusIde reduced to the answer the delivery commands ask for: true when the
// IDE is now the active window.
bool SetFocusToVB(WindowSystem& windows, WindowHandle mainWindow,
                  WindowHandle* activated = nullptr);

}  // namespace alertwell
