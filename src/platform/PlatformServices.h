#pragma once
#include <functional>
#include <memory>
#include <string>

#include "delivery/Platform.h"
#include "platform/ClickActivation.h"
#include "platform/FocusOffers.h"

namespace alertwell {

// The program's own hold on the system clipboard, where the platform offers
// one (X11: served on a thread of its own; Win32: rendered when asked for):
// it tells who asks for our text. Null elsewhere, where Qt's clipboard does
// it all.
class ClipboardHold {
 public:
  virtual ~ClipboardHold() = default;
  // Takes the clipboard with `text`; false when that failed.
  virtual bool Own(const std::string& text) = 0;
  // Our text, while the clipboard is still ours.
  virtual bool OwnedText(std::string* text) = 0;
  // At exit: our text stays available after the program ends (a clipboard
  // manager takes it, or a small process of ours serves it).
  virtual void KeepAfterExit() = 0;
};

// The platform adapters the program runs with. Chosen at build time (X11 here,
// Win32 on Windows); without a usable display the window system finds nothing
// and the keystroke sender refuses, so direct paste falls back to the clipboard.
struct PlatformServices {
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<DesktopWatch> watch;
  std::unique_ptr<KeystrokeSender> keys;  // types through `keyboard`
  std::unique_ptr<ClipboardHold> clipboard;  // may be null
  std::unique_ptr<SoundPlayer> sound;
  std::unique_ptr<FocusOffers> focusOffers;          // may be null (X11 only)
  std::unique_ptr<ClickActivation> clickActivation;  // may be null (Windows only)
  // Puts a top-level window into the always-on-top band or takes it out, without
  // moving, resizing or hiding it, and activates it. False when the request
  // cannot be made (the caller beeps).
  std::function<bool(WindowHandle window, bool on)> setTopmost;
};

// The Qt platform plugin the program must run on, whatever the environment
// asks for; empty to leave the choice to Qt. On Linux "xcb" whenever an X
// display can be opened: the IDE under Wine is an X client, and a native
// Wayland window could neither serve the clipboard once it has lost the
// keyboard focus nor see what the IDE cuts.
std::string RequiredQtPlatform();

// True where the windows need a display server that may be missing (X or
// Wayland: a text console, an ssh session); false on Windows, whose
// desktop is always there.
bool WindowsNeedADisplayServer();

// `pump` runs the caller's event loop for up to the given milliseconds; the
// adapters call it whenever they wait, so that the program keeps answering.
PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump);

// The clipboard keeper: the process that serves the text of a program that
// has ended. Reads the text the program hands over on standard input, takes
// the clipboard, says so on standard output and serves until another program
// takes the clipboard. Started any other way (by hand), it says what it is
// for on standard error and leaves the clipboard alone. Returns the process's
// exit status.
int RunClipboardKeeper();

}  // namespace alertwell
