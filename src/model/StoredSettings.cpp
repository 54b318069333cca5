#include "model/StoredSettings.h"

#include <memory>

#include "model/IniFile.h"
#include "model/TemplateStore.h"
#include "model/TemplatesOnDisk.h"

namespace alertwell {

StoredSettings ReadStoredSettings(const std::string& iniPath, const std::string& vbIniPath) {
  StoredSettings stored;
  const IniFile ini(iniPath);
  stored.templatesDigest = TemplateSectionsDigest(ini);
  stored.templates = ParseTemplates(ini, &stored.unreadableTemplates);
  std::unique_ptr<IniFile> vbIni;
  try {
    vbIni = std::make_unique<IniFile>(vbIniPath);
  } catch (const SettingsError&) {
    // vb.ini belongs to the IDE; without it the configured tab width stays.
  }
  stored.placement = LoadSettings(ini, vbIni.get(), stored.settings);
  return stored;
}

}  // namespace alertwell
