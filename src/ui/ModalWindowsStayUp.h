#pragma once

class QApplication;

namespace alertwell {

// A window manager may offer a minimize button on a modal dialog or message
// box whatever the window asks for (openbox does), and minimizing it takes the
// main window down with it: the screen is left empty while the program waits
// for an answer. From this call on, such a window comes straight back, and so
// does the window it belongs to.
void KeepModalWindowsUp(QApplication& app);

}  // namespace alertwell
