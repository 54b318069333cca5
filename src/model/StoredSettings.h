#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/GeneratorSettings.h"
#include "model/TemplateRecord.h"

namespace alertwell {

// What start-up takes from the settings files.
struct StoredSettings {
  std::vector<TemplateRecord> templates;  // in slot order, without the spare slot
  std::uint64_t templatesDigest = 0;      // TemplateSectionsDigest of the file
  std::vector<std::string> unreadableTemplates;  // past the count, not parsed
  WindowPlacement placement;
  GeneratorSettings settings;
};

// Reads Alertwell.ini at `iniPath`, its templates and then its settings, with
// the tab width from the IDE's vb.ini at `vbIniPath`. Throws SettingsError or
// TemplateFormatError when Alertwell.ini is unreadable or damaged (a damaged
// vb.ini value too); an unreadable vb.ini is passed over, since it only gives
// the tab width. Touches nothing but the two files, so any thread may run it.
StoredSettings ReadStoredSettings(const std::string& iniPath, const std::string& vbIniPath);

}  // namespace alertwell
