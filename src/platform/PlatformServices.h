#pragma once
#include <functional>
#include <memory>
#include <string>

#include "delivery/Platform.h"

namespace alertwell {

// The platform adapters the program runs with. Chosen at build time (X11 here,
// Win32 on Windows); without a usable display the window system finds nothing
// and the keystroke sender refuses, so direct paste falls back to the clipboard.
struct PlatformServices {
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<KeystrokeSender> keys;
  std::unique_ptr<SoundPlayer> sound;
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

// `pump` runs the caller's event loop for up to the given milliseconds; the
// adapters call it whenever they wait, so that the program keeps answering
// (it owns the clipboard while another program pastes from it).
PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump);

}  // namespace alertwell
