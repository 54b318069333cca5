#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/PlatformServices.h"
#include "platform/x11/CanberraSoundPlayer.h"
#include "platform/x11/NullPlatform.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11KeystrokeSender.h"
#include "platform/x11/X11WindowSystem.h"

namespace alertwell {

namespace {

std::shared_ptr<X11Display> OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  return X11Display::Open(name);
}

}  // namespace

std::string RequiredQtPlatform() { return OpenDisplay() ? "xcb" : ""; }

PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump) {
  PlatformServices services;
  services.sound = std::make_unique<CanberraSoundPlayer>();

  std::shared_ptr<X11Display> display = OpenDisplay();
  if (!display) {
    services.windows = std::make_unique<NullWindowSystem>();
    services.keys = std::make_unique<NullKeystrokeSender>();
    services.setTopmost = [](WindowHandle, bool) { return false; };
    return services;
  }

  auto windows = std::make_unique<X11WindowSystem>(display, pump);
  X11WindowSystem* windowSystem = windows.get();
  services.keys = std::make_unique<X11KeystrokeSender>(display, *windowSystem, pump);
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetAbove(window, on);
  };
  services.windows = std::move(windows);
  return services;
}

}  // namespace alertwell
