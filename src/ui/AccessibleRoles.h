#pragma once

namespace alertwell {

// Tells screen readers what the program's own controls are, where Qt's
// defaults say otherwise: the main window is a frame (a plain top-level
// widget reads as a filler), picture buttons that act once are push buttons
// and the toggles check boxes with their state, and a drop-down list is named
// by its accessible name (Qt names it by its current text on Linux).
// Installing twice does nothing.
void InstallAccessibleRoles();

}  // namespace alertwell
