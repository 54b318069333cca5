#pragma once
#include <cstddef>

#include "delivery/Platform.h"

namespace alertwell {

// What the IDE's main window has in its title (exact case).
inline constexpr const char* kIdeTitleText = "Microsoft Visual Basic";

// The walk gives up after this many windows, so that a window list that keeps
// changing under it cannot hold the program.
inline constexpr std::size_t kMaxWindowWalk = 10000;

// Walks the top-level windows from the top of `mainWindow`'s band down, takes
// the first visible, unowned window whose whole title contains kIdeTitleText,
// and brings its last active popup to the foreground. True when that window is
// now the active one; `activated` (if given) then receives it, else 0.
bool SetFocusToVB(WindowSystem& windows, WindowHandle mainWindow,
                  WindowHandle* activated = nullptr);

}  // namespace alertwell
