#include "model/WindowStateKeys.h"

#include <string>

#include "model/GeneratorSettings.h"
#include "model/IniFile.h"

namespace alertwell {

void WriteWindowState(const WindowStateAtClose& state, IniFile& ini) {
  if (state.corner) {
    ini.WriteString(kSettingsSection, "WindowX", std::to_string(state.corner->first));
    ini.WriteString(kSettingsSection, "WindowY", std::to_string(state.corner->second));
  }
  ini.WriteString(kSettingsSection, "AlwaysOnTop", state.alwaysOnTop ? "-1" : "0");
  ini.WriteString(kSettingsSection, "WindowZ", std::to_string(state.windowZ));
  ini.WriteString(kSettingsSection, "BigLayout", state.fullLayout ? "1" : "0");
  if (state.codePaneShown || !ini.ReadView(kSettingsSection, kCodePaneKey).empty()) {
    ini.WriteString(kSettingsSection, kCodePaneKey, state.codePaneShown ? "1" : "0");
  }
}

}  // namespace alertwell
