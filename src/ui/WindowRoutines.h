#pragma once
class QWidget;

namespace alertwell {

// Moves the window so that its centre lies at the centre of its screen,
// without changing its size; when `show` is true it then shows the window,
// modally when `modal` is true, in which case the call returns when the window
// has closed.
void CenterForm(QWidget* window, bool show, bool modal);

}  // namespace alertwell
