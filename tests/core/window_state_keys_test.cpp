#include "model/WindowStateKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fakes/TestEnvironment.h"
#include "fakes/TestFiles.h"
#include "model/GeneratorSettings.h"
#include "model/IniFile.h"

namespace alertwell {
namespace {

// The keys of [Settings 32] in file order, as "key=value;".
std::string SettingsKeys(const IniFile& ini) {
  std::string keys;
  ini.VisitKeys(kSettingsSection, [&](std::string_view key, std::string_view value) {
    keys.append(key).append("=").append(value).append(";");
    return true;
  });
  return keys;
}

TEST(WindowStateKeys, ShutDownWritesTheWindowsKeysAndTheCodePaneOnlyOnceShown) {
  const std::string dir = testing::MakeTempDir("window_state_keys_test");
  ASSERT_NE(dir, "");
  const std::string path = dir + "/Alertwell.ini";
  const auto shown = [](WindowStateAtClose s) {
    s.codePaneShown = true;
    return s;
  };
  WindowStateAtClose placed;
  placed.corner = {{1005, -30}};
  placed.windowZ = 3;
  WindowStateAtClose minimized;  // on top, compact layout
  minimized.alwaysOnTop = true;
  minimized.fullLayout = false;
  minimized.windowZ = -1;

  const struct {
    const char* name;
    const char* before;  // the section's lines in the file
    WindowStateAtClose state;
    const char* after;
  } cases[] = {
      {"first run", "", placed,
       "WindowX=1005;WindowY=-30;AlwaysOnTop=0;WindowZ=3;BigLayout=1;"},
      {"minimized keeps the stored corner", "WindowY=7\nWindowX=6\n", minimized,
       "WindowY=7;WindowX=6;AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;"},
      {"pane shown the first time", "", shown(minimized),
       "AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;CodePane=1;"},
      {"pane hidden again", "CodePane=1\nAlwaysOnTop=5\n", minimized,
       "CodePane=0;AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;"},
      {"pane still hidden", "CodePane=0\n", minimized,
       "CodePane=0;AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;"},
      {"an empty value is no value", "CodePane=\n", minimized,
       "CodePane=;AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;"},
      {"an empty value, pane shown", "CodePane=\n", shown(minimized),
       "CodePane=1;AlwaysOnTop=-1;WindowZ=-1;BigLayout=0;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(path, std::string("[Settings 32]\n") + c.before);
    IniFile ini(path);
    WriteWindowState(c.state, ini);
    EXPECT_EQ(SettingsKeys(ini), c.after);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace alertwell
