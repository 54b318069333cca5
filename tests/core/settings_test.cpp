#include "model/GeneratorSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "fakes/TestEnvironment.h"
#include "model/IniFile.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("settings_test");
    ASSERT_NE(dir_, "");
    iniPath_ = dir_ + "/Alertwell.ini";
    vbPath_ = dir_ + "/vb.ini";
  }
  void TearDown() override {
    // Windows removes no read-only file.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(dir_);
  }

  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // Loads from the given file contents; nullopt leaves that file absent.
  WindowPlacement Load(const std::optional<std::string>& ini, const std::optional<std::string>& vb,
                       GeneratorSettings& settings) {
    if (ini) Put(iniPath_, *ini);
    if (vb) Put(vbPath_, *vb);
    const IniFile file(iniPath_);
    const IniFile vbFile(vbPath_);
    return LoadSettings(file, vb ? &vbFile : nullptr, settings);
  }

  std::string dir_, iniPath_, vbPath_;
};

TEST_F(SettingsTest, FirstRunGivesEveryDefault) {
  GeneratorSettings settings;
  settings.VarCapt = "changed";
  settings.AlwaysOnTop = -1;
  const WindowPlacement placement = Load(std::nullopt, std::nullopt, settings);
  GeneratorSettings expected;
  expected.AlwaysOnTop = -1;  // the live toggle state is not the file's business
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(placement.WindowX, 1000);
  EXPECT_EQ(placement.WindowY, 1000);
  EXPECT_EQ(placement.AlwaysOnTop, 1);
  EXPECT_EQ(placement.BigLayout, 1);
}

TEST_F(SettingsTest, ValuesReadFromTheFiles) {
  using Check = std::function<std::int32_t(const GeneratorSettings&, const WindowPlacement&)>;
  const Check useVar = [](auto& s, auto&) { return s.UseVar; };
  const Check platform = [](auto& s, auto&) { return static_cast<std::int16_t>(s.Platform); };
  const Check onTop = [](auto&, auto& p) { return p.AlwaysOnTop; };
  const Check windowX = [](auto&, auto& p) { return p.WindowX; };
  const Check tabs = [](auto& s, auto&) { return s.TabsWidth; };
  const Check bigLayout = [](auto&, auto& p) { return p.BigLayout; };
  struct Case {
    const char* name;
    const char* settings;  // lines of [Settings 32]
    const char* vb;        // vb.ini, or null for none
    Check check;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"usevar abc", "UseVar=abc", nullptr, useVar, 0},
      {"usevar empty", "UseVar=", nullptr, useVar, 0},
      {"usevar in other case", "usevar=1", nullptr, useVar, 1},
      {"platform empty", "Platform=", nullptr, platform, 2},
      {"platform x", "Platform=x", nullptr, platform, 0},
      {"platform 3 kept", "Platform=3", nullptr, platform, 3},
      {"on top -1", "AlwaysOnTop=-1", nullptr, onTop, -1},
      {"on top 7", "AlwaysOnTop=7", nullptr, onTop, 7},
      {"on top 0", "AlwaysOnTop=0", nullptr, onTop, 0},
      {"on top absent", "", nullptr, onTop, 1},
      {"window x 70000", "WindowX=70000", nullptr, windowX, 70000},
      {"compact layout", "BigLayout=0", nullptr, bigLayout, 0},
      {"tab stops win", "TabsWidth=2", "[Visual Basic]\r\nTabStops=8\r\n", tabs, 8},
      {"tab stops in other case", "TabsWidth=2", "[visual basic]\nTABSTOPS=8\n", tabs, 8},
      {"vb.ini without key", "TabsWidth=2", "[Visual Basic]\r\nOther=8\r\n", tabs, 2},
      {"vb.ini with empty key", "TabsWidth=2", "[Visual Basic]\r\nTabStops=\r\n", tabs, 2},
      {"no vb.ini", "TabsWidth=2", nullptr, tabs, 2},
      {"no vb.ini, no key", "", nullptr, tabs, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorSettings settings;
    const WindowPlacement placement =
        Load("[settings 32]\r\n" + std::string(c.settings) + "\r\n",
             c.vb ? std::optional<std::string>(c.vb) : std::nullopt, settings);
    EXPECT_EQ(c.check(settings, placement), c.expected);
    EXPECT_EQ(settings.AlwaysOnTop, 0);
  }
}

TEST_F(SettingsTest, SixteenBitOverflowFailsTheLoad) {
  struct Case {
    const char* settings;
    const char* vb;
    const char* message;
  };
  const Case cases[] = {
      {"WindowZ=40000", nullptr, "The value 40000 of WindowZ is outside the range -32768 to 32767."},
      {"BaseTabs=70000", nullptr, "The value 70000 of BaseTabs is outside the range -32768 to 32767."},
      {"BigLayout=-32769", nullptr,
       "The value -32769 of BigLayout is outside the range -32768 to 32767."},
      {"TabsWidth=70000", nullptr,
       "The value 70000 of TabsWidth is outside the range -32768 to 32767."},
      {"TabsWidth=4", "[Visual Basic]\r\nTabStops=70000\r\n",
       "The value 70000 of TabStops is outside the range -32768 to 32767."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    GeneratorSettings settings;
    try {
      Load("[Settings 32]\r\n" + std::string(c.settings) + "\r\n",
           c.vb ? std::optional<std::string>(c.vb) : std::nullopt, settings);
      ADD_FAILURE() << "no SettingsError";
    } catch (const SettingsError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(ToInt16(-32768, "k"), -32768);
  EXPECT_EQ(ToInt16(32767, "k"), 32767);
}

TEST_F(SettingsTest, EmptyTextValuesReadAsTheirDefaults) {
  GeneratorSettings settings;
  Load("[Settings 32]\r\nLastCommand=\r\nWavName=\r\nVarNL=\r\nVarCapt= Title$ \r\n", std::nullopt,
       settings);
  EXPECT_EQ(settings.LastCommand, "Beep");
  EXPECT_EQ(settings.WavName, "copy.wav");
  EXPECT_EQ(settings.VarNL, "vbLf");
  EXPECT_EQ(settings.VarCapt, "Title$");
}

TEST_F(SettingsTest, SaveSettingsWritesTheConfigurationKeysInOrder) {
  GeneratorSettings settings;
  settings.Platform = ConstantSet::VisualBasic3;
  settings.LastCommand = "";
  settings.WindowZ = 42;  // the copy counter is written at shut-down, not here
  std::string error = "stale";
  ASSERT_TRUE(SaveSettings(settings, iniPath_, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Get(iniPath_),
            "[Settings 32]\r\n"
            "VarCapt=Capt$\r\nVarMsg=Msg$\r\nVarResp=Resp%\r\nLastCommand=\r\n"
            "UseConst=1\r\nPlatform=1\r\nBeepOnTest=1\r\nRespConst=1\r\nRespIfBlock=1\r\n"
            "UseVar=0\r\nBaseTabs=1\r\nLongDate=1\r\nWavName=copy.wav\r\nSoundOnCopy=1\r\n"
            "MinOnCopy=0\r\nVarNL=vbLf\r\nDirectPaste=1\r\nTabsWidth=4\r\n");
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameConfigurationAndKeepsTheRest) {
  Put(iniPath_,
      "; mine\n[Templates]\nTemplateCount=1\nTemplate000=c|m|0|0|1|0\n"
      "[Settings 32]\nWindowX=5\nUseVar=0\n");
  GeneratorSettings saved;
  saved.UseVar = 1;
  saved.UseConst = 0;
  saved.BeepOnTest = 0;
  saved.RespIfBlock = 0;
  saved.RespConst = 0;
  saved.Platform = ConstantSet{-7};
  saved.BaseTabs = 10;
  saved.LongDate = 0;
  saved.VarCapt = "c";
  saved.VarMsg = "m";
  saved.VarResp = "r";
  saved.LastCommand = "Screen.MousePointer = 0";
  saved.WavName = "/tmp/x y.wav";
  saved.VarNL = "Chr$(13) & Chr$(10)";
  saved.SoundOnCopy = 0;
  saved.MinOnCopy = 1;
  saved.DirectPaste = 0;
  saved.TabsWidth = 8;
  ASSERT_TRUE(SaveSettings(saved, iniPath_));

  GeneratorSettings loaded;
  const IniFile ini(iniPath_);
  const WindowPlacement placement = LoadSettings(ini, nullptr, loaded);
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(placement.WindowX, 5);
  EXPECT_EQ(ini.ReadString("Templates", "Template000", ""), "c|m|0|0|1|0");
  EXPECT_EQ(Get(iniPath_).rfind("; mine\n[Templates]\n", 0), 0u);
}

TEST_F(SettingsTest, SaveSettingsFailsWithoutTouchingAFileItCannotUse) {
  Put(iniPath_, "[Settings 32]\r\nUseVar=0\r\n");
  fs::permissions(iniPath_, fs::perms(0444));
  GeneratorSettings settings;
  settings.UseVar = 1;
  std::string error = "stale";
  EXPECT_FALSE(SaveSettings(settings, iniPath_, &error));
  EXPECT_NE(error, "stale");  // the reason, in the system's words
  EXPECT_NE(error, "");
  EXPECT_EQ(Get(iniPath_), "[Settings 32]\r\nUseVar=0\r\n");

  const std::string folder = dir_ + "/folder.ini";
  fs::create_directory(folder);
  EXPECT_FALSE(SaveSettings(settings, folder, &error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace alertwell
