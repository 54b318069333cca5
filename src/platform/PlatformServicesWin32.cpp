#include <memory>
#include <utility>

#include "delivery/KeyTyper.h"
#include "platform/PlatformServices.h"
#include "platform/win32/Win32ClipboardOwner.h"
#include "platform/win32/Win32DesktopWatch.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32SoundPlayer.h"
#include "platform/win32/Win32WindowSystem.h"

namespace alertwell {

std::string RequiredQtPlatform() { return {}; }

bool WindowsNeedADisplayServer() { return false; }

PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump) {
  PlatformServices services;
  auto windows = std::make_unique<Win32WindowSystem>(pump);
  Win32WindowSystem* windowSystem = windows.get();
  services.windows = std::move(windows);
  services.keyboard = std::make_unique<Win32Keyboard>();
  auto clipboard = std::make_unique<Win32ClipboardOwner>();
  services.watch = std::make_unique<Win32DesktopWatch>(std::move(pump), clipboard.get());
  services.clipboard = std::move(clipboard);
  services.keys =
      std::make_unique<KeyTyper>(*services.keyboard, *services.windows, *services.watch);
  services.sound = std::make_unique<Win32SoundPlayer>();
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetTopmost(window, on);
  };
  return services;
}

// Our text is rendered for good at exit and Windows keeps it: no keeper process.
int RunClipboardKeeper() { return 0; }

}  // namespace alertwell
