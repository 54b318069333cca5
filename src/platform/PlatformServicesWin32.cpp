#include <cstdio>
#include <memory>
#include <utility>

#include "delivery/KeyTyper.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessSetup.h"
#include "platform/win32/Win32ClickActivation.h"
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
  services.clickActivation = std::make_unique<Win32ClickActivation>();
  services.setTopmost = [windowSystem](WindowHandle window, bool on) {
    return windowSystem->SetTopmost(window, on);
  };
  return services;
}

// Our text is rendered for good at exit and Windows keeps it: there is no
// keeper process, and the option is nobody's to give.
int RunClipboardKeeper() {
  PrepareStandardStreams();
  std::fprintf(
      stderr,
      "alertwell: --keep-clipboard is not for use by hand, and on Windows not used at all:\n"
      "Windows keeps the code Alertwell copied after it ends. The clipboard is left as it is.\n");
  return 2;
}

}  // namespace alertwell
