#pragma once
#include <X11/Xlib.h>

namespace alertwell {

// The connections our clipboard is served on. What goes wrong on them is
// mostly other clients' doing (a reader that destroys its window before the
// answer; a client killed by xkill), and Xlib's own handlers would end the
// process for it. On these connections errors about anything but our own
// window are ignored, and a lost connection is left to the display's exit
// handler, which stops the serving, instead of ending the program. Other
// connections keep the handlers installed before the first serving
// connection was added (Qt's, in the program).
void AddServingConnection(Display* display, Window own);
void RemoveServingConnection(Display* display);

}  // namespace alertwell
