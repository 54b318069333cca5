// Linked by the Windows cross-build only, so that a missing library or an
// undefined symbol in the adapter shows there and not on a user's machine.
// It is never run; with an argument it would also reach the system's part
// of the core and of the program start-up, so that they are linked too.
#include <optional>
#include <string>

#include "model/IniFile.h"
#include "model/Paths.h"
#include "platform/LockFileProbe.h"
#include "platform/PageViewer.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessSetup.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string dir = alertwell::ResolveProgramDirectory(
        std::nullopt, alertwell::ExecutableDirectory(argv[0]));
    alertwell::IniFile settings(alertwell::SettingsFilePath(dir));
    const alertwell::LockFileProbe probe(dir + "\\Alertwell.lock");
    alertwell::SetProcessEnvironment("ALERTWELL_LINK_CHECK",
                                     alertwell::VbIniPath(alertwell::WindowsDirectory()));
    const bool viewer = alertwell::StartPageViewer("file:///" + dir + "/manual.html") != nullptr;
    return settings.CommitKeepingOld(dir + "\\Alertwell.bak") &&
                   probe.state() == alertwell::LockFileProbe::State::kHeld && viewer
               ? 0
               : 1;
  }
  alertwell::PlatformServices services = alertwell::CreatePlatformServices(nullptr);
  return services.windows && services.keys && services.sound && services.setTopmost ? 0 : 1;
}
