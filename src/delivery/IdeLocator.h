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
  Refused,    // found, but the desktop did not make it the active window
  Minimized,  // found minimized: left as it is, since a restored window may
              // not take keys at once
};

// Walks the top-level windows from the top of `mainWindow`'s band down, takes
// the first visible, unowned window whose whole title contains kIdeTitleText,
// and brings its last active popup to the foreground. `activated` (if given)
// receives that window when it is now the active one, else 0.
IdeFocus FocusIde(WindowSystem& windows, WindowHandle mainWindow,
                  WindowHandle* activated = nullptr);

// FocusIde reduced to the answer the delivery commands ask for: true when the
// IDE is now the active window.
bool SetFocusToVB(WindowSystem& windows, WindowHandle mainWindow,
                  WindowHandle* activated = nullptr);

}  // namespace alertwell
