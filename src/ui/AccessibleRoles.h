#pragma once

namespace alertwell {

// Tells screen readers what the program's own controls are, where Qt's
// defaults say otherwise: the main window is a frame (a plain top-level
// widget reads as a filler), picture buttons that act once are push buttons
// and the toggles check boxes with their state, a drop-down list is named
// by its accessible name (Qt names it by its current text on Linux) with the
// choice of a closed one, and the main window's context-menu commands are
// actions of the window itself.
// Installing twice does nothing.
void InstallAccessibleRoles();

}  // namespace alertwell
