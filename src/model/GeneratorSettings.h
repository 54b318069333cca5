#pragma once
#include <cstdint>
#include <string>

namespace alertwell {

class IniFile;

inline constexpr const char* kSettingsSection = "Settings 32";

// The answer block: 0 a Select Case block, 1 an If ... ElseIf ... End If
// block over the same variable. Any other stored value reads as 0.
enum class ResponseStyle : std::int16_t { SelectCase = 0, IfElseIf = 1 };
inline constexpr const char* kResponseStyleKey = "RespStyle";

// Which constant names the generated code uses (key Platform). The dialog
// offers only the first two; any other stored value is kept as it is.
enum class ConstantSet : std::int16_t {
  VisualBasic3 = 1,  // MB_- and ID-prefixed names
  VisualBasic4 = 2,  // vb-prefixed names
  DcNames = 3,       // dc-prefixed answer names, from a hand-edited file only
};

// The options, window state and copy counter; one field per key of
// [Settings 32], named like the key.
struct GeneratorSettings {
  std::int16_t UseVar = 0;
  std::int16_t UseConst = 1;
  std::int16_t BeepOnTest = 1;
  std::int16_t RespIfBlock = 1;
  std::int16_t RespConst = 1;
  ConstantSet Platform = ConstantSet::VisualBasic4;
  std::int16_t BaseTabs = 1;
  std::int16_t LongDate = 1;
  std::string VarCapt = "Capt$";
  std::string VarMsg = "Msg$";
  std::string VarResp = "Resp%";
  std::string LastCommand = "Beep";
  std::int32_t AlwaysOnTop = 0;  // live state of the toggle, off until it turns on
  std::int16_t WindowZ = 0;      // copy counter
  std::string WavName = "copy.wav";
  std::string VarNL = "vbLf";
  std::int16_t SoundOnCopy = 1;
  std::int16_t MinOnCopy = 0;
  std::int16_t DirectPaste = 1;
  std::int16_t TabsWidth = 4;
  // A key older copies do not know: how the answer block is written
  // (key kResponseStyleKey, written only once it differs from the default).
  ResponseStyle RespStyle = ResponseStyle::SelectCase;

  bool operator==(const GeneratorSettings&) const = default;
};

// Window placement as stored; applied to the main window at start-up.
struct WindowPlacement {
  std::int32_t WindowX = 1000;
  std::int32_t WindowY = 1000;
  std::int32_t AlwaysOnTop = 1;
  std::int16_t BigLayout = 1;
  // Not a key of the original file: the code pane beside the controls is
  // shown. Any value reads; a file without the key shows no pane.
  bool CodePane = false;
};

// The key that keeps the code pane shown; written only once it has been.
inline constexpr const char* kCodePaneKey = "CodePane";

// Fills `settings` from [Settings 32] of `ini` and TabStops of `vbIni` (may be
// null), in the documented order. Throws SettingsError on a 16-bit overflow.
WindowPlacement LoadSettings(const IniFile& ini, const IniFile* vbIni, GeneratorSettings& settings);

// Writes the eighteen configuration keys into `ini` (in memory), in order,
// then RespStyle when it is chosen or already in the file.
void WriteConfiguration(const GeneratorSettings& settings, IniFile& ini);

// Reads the settings file afresh, writes the configuration keys and replaces
// the file as a whole. False when the file cannot be written.
bool SaveSettings(const GeneratorSettings& settings, const std::string& iniPath,
                  std::string* error = nullptr);

}  // namespace alertwell
