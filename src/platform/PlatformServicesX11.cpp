#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "delivery/KeyTyper.h"
#include "platform/PlatformServices.h"
#include "platform/x11/CanberraSoundPlayer.h"
#include "platform/x11/NullPlatform.h"
#include "platform/x11/X11ActivationHistory.h"
#include "platform/x11/X11ClipboardHold.h"
#include "platform/x11/X11DesktopWatch.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11FocusOffers.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

namespace alertwell {

namespace {

std::shared_ptr<X11Display> OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  // The clipboard is served on a thread with a connection of its own.
  XInitThreads();
  return X11Display::Open(name);
}

// The connection the platform check opened, and the display it is to: the
// adapters take it over instead of opening one more at start-up.
struct ProbedDisplay {
  std::shared_ptr<X11Display> display;
  std::string name;
};
ProbedDisplay& Probed() {
  static ProbedDisplay probed;
  return probed;
}

std::shared_ptr<X11Display> TakeOrOpenDisplay() {
  ProbedDisplay probed = std::exchange(Probed(), ProbedDisplay());
  const char* name = std::getenv("DISPLAY");
  if (probed.display && name != nullptr && probed.name == name) return probed.display;
  return OpenDisplay();
}

}  // namespace

std::string RequiredQtPlatform() {
  std::shared_ptr<X11Display> display = OpenDisplay();
  if (!display) return "";
  Probed() = ProbedDisplay{std::move(display), std::getenv("DISPLAY")};
  return "xcb";
}

bool WindowsNeedADisplayServer() { return true; }

PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump) {
  PlatformServices services;
  services.sound = std::make_unique<CanberraSoundPlayer>();

  std::shared_ptr<X11Display> display = TakeOrOpenDisplay();
  if (!display) {
    services.windows = std::make_unique<NullWindowSystem>();
    services.keys = std::make_unique<NullKeystrokeSender>();
    services.watch = std::make_unique<NullDesktopWatch>(pump);
    services.setTopmost = [](WindowHandle, bool) { return false; };
    return services;
  }

  // The clipboard owner's connection and thread wait for the first command
  // that copies or looks at the clipboard.
  auto hold = std::make_unique<X11ClipboardHold>(
      [name = std::string(std::getenv("DISPLAY"))] { return X11ClipboardOwner::Start(name.c_str()); });
  X11ClipboardHold* clipboard = hold.get();
  services.clipboard = std::move(hold);
  // Which of the IDE's windows was active last is known only from watching.
  std::shared_ptr<X11ActivationHistory> history =
      X11ActivationHistory::Start(std::getenv("DISPLAY"));
  auto windows = std::make_unique<X11WindowSystem>(display, pump, std::move(history));
  X11WindowSystem* windowSystem = windows.get();
  services.windows = std::move(windows);
  services.keyboard = std::make_unique<X11Keyboard>(display);
  services.watch = std::make_unique<X11DesktopWatch>(
      display, [clipboard] { return clipboard->owner(); }, pump);
  services.keys =
      std::make_unique<KeyTyper>(*services.keyboard, *services.windows, *services.watch);
  services.focusOffers = std::make_unique<X11FocusOffers>(display);
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetAbove(window, on);
  };
  return services;
}

}  // namespace alertwell
