// Linked by the Windows cross-build only, so that a missing library or an
// undefined symbol in the adapter shows there and not on a user's machine.
#include "platform/PlatformServices.h"

int main() {
  alertwell::PlatformServices services = alertwell::CreatePlatformServices(nullptr);
  return services.windows && services.keys && services.sound && services.setTopmost ? 0 : 1;
}
