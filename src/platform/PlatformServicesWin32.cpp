#include <memory>
#include <utility>

#include "platform/PlatformServices.h"
#include "platform/win32/Win32KeystrokeSender.h"
#include "platform/win32/Win32SoundPlayer.h"
#include "platform/win32/Win32WindowSystem.h"

namespace alertwell {

std::string RequiredQtPlatform() { return {}; }

PlatformServices CreatePlatformServices(std::function<void(int milliseconds)> pump) {
  PlatformServices services;
  auto windows = std::make_unique<Win32WindowSystem>(pump);
  Win32WindowSystem* windowSystem = windows.get();
  services.windows = std::move(windows);
  services.keys = std::make_unique<Win32KeystrokeSender>(std::move(pump));
  services.sound = std::make_unique<Win32SoundPlayer>();
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetTopmost(window, on);
  };
  return services;
}

}  // namespace alertwell
