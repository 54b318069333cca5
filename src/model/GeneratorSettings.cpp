#include "model/GeneratorSettings.h"

#include "model/IniFile.h"

namespace alertwell {

namespace {

std::int16_t Read16(const IniFile& ini, const char* key, std::int16_t fallback) {
  return ToInt16(ini.ReadInteger(kSettingsSection, key, fallback), key);
}

void Write(IniFile& ini, const char* key, std::int32_t value) {
  ini.WriteString(kSettingsSection, key, std::to_string(value));
}

void Write(IniFile& ini, const char* key, const std::string& value) {
  ini.WriteString(kSettingsSection, key, value);
}

}  // namespace

WindowPlacement LoadSettings(const IniFile& ini, const IniFile* vbIni, GeneratorSettings& settings) {
  const GeneratorSettings defaults;
  WindowPlacement placement;
  const WindowPlacement placementDefaults;

  settings.UseVar = Read16(ini, "UseVar", defaults.UseVar);
  settings.UseConst = Read16(ini, "UseConst", defaults.UseConst);
  settings.BeepOnTest = Read16(ini, "BeepOnTest", defaults.BeepOnTest);
  settings.RespIfBlock = Read16(ini, "RespIfBlock", defaults.RespIfBlock);
  settings.RespConst = Read16(ini, "RespConst", defaults.RespConst);
  settings.Platform =
      ConstantSet{Read16(ini, "Platform", static_cast<std::int16_t>(defaults.Platform))};
  settings.BaseTabs = Read16(ini, "BaseTabs", defaults.BaseTabs);
  settings.LongDate = Read16(ini, "LongDate", defaults.LongDate);

  settings.VarCapt = ini.ReadString(kSettingsSection, "VarCapt", defaults.VarCapt);
  settings.VarMsg = ini.ReadString(kSettingsSection, "VarMsg", defaults.VarMsg);
  settings.VarResp = ini.ReadString(kSettingsSection, "VarResp", defaults.VarResp);
  settings.LastCommand = ini.ReadString(kSettingsSection, "LastCommand", defaults.LastCommand);

  placement.WindowX = ini.ReadInteger(kSettingsSection, "WindowX", placementDefaults.WindowX);
  placement.WindowY = ini.ReadInteger(kSettingsSection, "WindowY", placementDefaults.WindowY);
  // The stored state only decides whether start-up presses the toggle; the
  // settings field stays the live state of the toggle.
  placement.AlwaysOnTop =
      ini.ReadInteger(kSettingsSection, "AlwaysOnTop", placementDefaults.AlwaysOnTop);
  placement.BigLayout = Read16(ini, "BigLayout", placementDefaults.BigLayout);
  settings.WindowZ = Read16(ini, "WindowZ", defaults.WindowZ);
  placement.CodePane = ini.ReadInteger(kSettingsSection, kCodePaneKey, 0) != 0;

  settings.WavName = ini.ReadString(kSettingsSection, "WavName", defaults.WavName);
  settings.VarNL = ini.ReadString(kSettingsSection, "VarNL", defaults.VarNL);

  settings.SoundOnCopy = Read16(ini, "SoundOnCopy", defaults.SoundOnCopy);
  settings.MinOnCopy = Read16(ini, "MinOnCopy", defaults.MinOnCopy);
  settings.DirectPaste = Read16(ini, "DirectPaste", defaults.DirectPaste);

  // A key older copies of the program do not know: a value we do not know
  // falls back to the default instead of failing the start-up read.
  settings.RespStyle = ini.ReadInteger(kSettingsSection, kResponseStyleKey, 0) == 1
                           ? ResponseStyle::IfElseIf
                           : ResponseStyle::SelectCase;

  // The IDE's own tab width wins; ours only fills in when vb.ini has none.
  const std::int32_t own = ini.ReadInteger(kSettingsSection, "TabsWidth", defaults.TabsWidth);
  if (vbIni != nullptr && !vbIni->ReadString("Visual Basic", "TabStops", "").empty()) {
    settings.TabsWidth = ToInt16(vbIni->ReadInteger("Visual Basic", "TabStops", own), "TabStops");
  } else {
    settings.TabsWidth = ToInt16(own, "TabsWidth");
  }
  return placement;
}

void WriteConfiguration(const GeneratorSettings& settings, IniFile& ini) {
  Write(ini, "VarCapt", settings.VarCapt);
  Write(ini, "VarMsg", settings.VarMsg);
  Write(ini, "VarResp", settings.VarResp);
  Write(ini, "LastCommand", settings.LastCommand);
  Write(ini, "UseConst", settings.UseConst);
  Write(ini, "Platform", static_cast<std::int16_t>(settings.Platform));
  Write(ini, "BeepOnTest", settings.BeepOnTest);
  Write(ini, "RespConst", settings.RespConst);
  Write(ini, "RespIfBlock", settings.RespIfBlock);
  Write(ini, "UseVar", settings.UseVar);
  Write(ini, "BaseTabs", settings.BaseTabs);
  Write(ini, "LongDate", settings.LongDate);
  Write(ini, "WavName", settings.WavName);
  Write(ini, "SoundOnCopy", settings.SoundOnCopy);
  Write(ini, "MinOnCopy", settings.MinOnCopy);
  Write(ini, "VarNL", settings.VarNL);
  Write(ini, "DirectPaste", settings.DirectPaste);
  Write(ini, "TabsWidth", settings.TabsWidth);
  // A file that never had the key stays byte for byte as older copies of
  // the program write it while the style is the default.
  if (settings.RespStyle != ResponseStyle::SelectCase ||
      !ini.ReadView(kSettingsSection, kResponseStyleKey).empty()) {
    Write(ini, kResponseStyleKey, static_cast<std::int32_t>(settings.RespStyle));
  }
}

bool SaveSettings(const GeneratorSettings& settings, const std::string& iniPath,
                  std::string* error) {
  try {
    IniFile ini(iniPath);
    WriteConfiguration(settings, ini);
    return ini.Commit(error);
  } catch (const SettingsError& e) {
    // Writing over a file we could not read would lose its templates.
    if (error != nullptr) *error = e.what();
    return false;
  }
}

}  // namespace alertwell
