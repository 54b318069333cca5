#include <memory>
#include <utility>

#include "delivery/KeyTyper.h"
#include "platform/PlatformServices.h"
#include "platform/win32/Win32DesktopWatch.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32SoundPlayer.h"
#include "platform/win32/Win32WindowSystem.h"

namespace alertwell {

std::string RequiredQtPlatform() { return {}; }

PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump) {
  PlatformServices services;
  auto windows = std::make_unique<Win32WindowSystem>(pump);
  Win32WindowSystem* windowSystem = windows.get();
  services.windows = std::move(windows);
  services.keyboard = std::make_unique<Win32Keyboard>();
  services.watch = std::make_unique<Win32DesktopWatch>(std::move(pump));
  services.keys =
      std::make_unique<KeyTyper>(*services.keyboard, *services.windows, *services.watch);
  services.sound = std::make_unique<Win32SoundPlayer>();
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetTopmost(window, on);
  };
  return services;
}

// Windows keeps the clipboard's text after its owner ends.
int RunClipboardKeeper() { return 0; }

}  // namespace alertwell
