#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "fakes/FakeDesignControls.h"
#include "fakes/FakeTemplateList.h"
#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "model/TemplateExtraFlags.h"
#include "model/TemplateStore.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesignControls;
using testing::FakeTemplateList;

class ExtraFlagsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("alertwell-extra-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    list.onSelect = [this] { store.SelectTemplate(); };
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path() const { return (dir_ / "Alertwell.ini").string(); }
  void Write(const std::string& content) const { std::ofstream(Path(), std::ios::binary) << content; }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Save() {
    IniFile ini(Path());
    store.SaveTemplates(ini);
    ASSERT_TRUE(ini.Commit());
  }
  // A restart: a new store reads the file.
  void Restart() {
    store.Clear();
    store.LoadTemplates(IniFile(Path()));
  }
  void SaveDesignAs(const std::string& name, std::int32_t flags) {
    list.SetEditText(name);
    design.extraFlags = flags;
    const int slot = store.FindTemplate(name).value_or(-1) >= 0 ? *store.FindTemplate(name)
                                                                : store.AddTemplate(name);
    store.StoreDesign(slot);
  }
  std::int32_t FlagsOf(const std::string& name) const {
    return store.records[static_cast<std::size_t>(*store.FindTemplate(name))].extraFlags;
  }

  fs::path dir_;
  FakeDesignControls design;
  FakeTemplateList list;
  TemplateStore store{design, list};
};

TEST_F(ExtraFlagsStoreTest, WithoutExtraFlagsTheFileIsAsBefore) {
  const std::string file =
      "[Templates]\r\nTemplate000=Quit||Really quit?|1|4|0|0\r\nTemplateCount=1\r\n";
  Write(file);
  Restart();
  Save();
  EXPECT_EQ(Read(), file);
}

TEST_F(ExtraFlagsStoreTest, SurviveSaveRenameDeleteAndRestart) {
  SaveDesignAs("Quit", 16384 | 768);
  SaveDesignAs("Plain", 0);
  SaveDesignAs("; Arabic=[x] é", 1048576);  // odd characters stay in the value
  Save();
  // The entries keep their seven fields; the flags stand apart, by name.
  EXPECT_NE(Read().find("Template000=Quit|||4|0|0|0"), std::string::npos) << Read();
  EXPECT_NE(Read().find("[Template Flags]"), std::string::npos);
  EXPECT_NE(Read().find("Flags000=Quit|17152"), std::string::npos) << Read();
  EXPECT_NE(Read().find("Flags001=; Arabic=[x] é|1048576"), std::string::npos) << Read();
  Restart();
  EXPECT_EQ(FlagsOf("Quit"), 16384 | 768);
  EXPECT_EQ(FlagsOf("Plain"), 0);
  EXPECT_EQ(FlagsOf("; Arabic=[x] é"), 1048576);

  // Renamed: select Quit, type a new name, save over its slot.
  ASSERT_TRUE(list.Choose("Quit"));
  EXPECT_EQ(design.extraFlags, 16384 | 768);  // selecting loads them
  EXPECT_FALSE(store.IsChanged());
  design.extraFlags = 16384;
  EXPECT_TRUE(store.IsChanged());
  list.SetEditText("Leave");
  store.StoreDesign(store.currentIndex);
  store.RenameListEntry(store.currentIndex, "Leave");
  // Deleted: its flags go with it.
  ASSERT_TRUE(list.Choose("; Arabic=[x] é"));
  store.DeleteTemplate(list.selected);
  Save();
  Restart();
  EXPECT_EQ(FlagsOf("Leave"), 16384);
  EXPECT_FALSE(store.FindTemplate("Quit"));
  EXPECT_EQ(Read().find("Arabic"), std::string::npos) << Read();
}

TEST_F(ExtraFlagsStoreTest, BadEntriesAreIgnoredAndNoTemplateIsLost) {
  Write(
      "[Templates]\r\nTemplate000=A||a|4|0|0|0\r\nTemplate001=B||b|4|0|0|0\r\n"
      "Template002=C||c|4|0|0|0\r\nTemplateCount=3\r\n"
      "[Template Flags]\r\n"
      "Flags000=Gone|16384\r\n"     // no such template
      "Flags001=A|99999999999\r\n"  // out of range
      "Flags002=B|help\r\n"         // no number
      "Flags003=no bar\r\n"
      "Flags004=c|65537\r\n"    // unknown bit dropped, name in another case
      "Flags005=C|16384\r\n");  // spelled as the template: goes before the other case
  Restart();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(FlagsOf("A"), 0);
  EXPECT_EQ(FlagsOf("B"), 0);
  EXPECT_EQ(FlagsOf("C"), 16384);
  Write(
      "[Templates]\r\nTemplate000=A||a|4|0|0|0\r\nTemplateCount=1\r\n"
      "[Template Flags]\r\nFlags000=a|65537\r\n");
  Restart();
  EXPECT_EQ(FlagsOf("A"), 65536);
}

// Two templates whose names differ only in case, or not at all, each keep
// their own flags through a save and the next start.
TEST_F(ExtraFlagsStoreTest, NamesThatDifferOnlyInCaseKeepTheirOwnFlags) {
  Write(
      "[Templates]\r\nTemplate000=Quit||a|4|0|0|0\r\nTemplate001=QUIT||b|4|0|0|0\r\n"
      "Template002=Quit||c|4|0|0|0\r\nTemplate003=quit||d|4|0|0|0\r\nTemplateCount=4\r\n"
      "[Template Flags]\r\nFlags000=QUIT|256\r\nFlags001=Quit|16384\r\n"
      "Flags002=Quit|512\r\n");
  for (int round = 0; round < 2; ++round) {
    Restart();
    ASSERT_EQ(store.records.size(), 5u);
    EXPECT_EQ(store.records[0].extraFlags, 16384);
    EXPECT_EQ(store.records[1].extraFlags, 256);
    EXPECT_EQ(store.records[2].extraFlags, 512);
    EXPECT_EQ(store.records[3].extraFlags, 0);
    Save();
  }
}

// An entry for a name no template has (renamed or removed by hand) stays,
// so that its flags come back with the name; one this run let go of goes.
TEST_F(ExtraFlagsStoreTest, EntriesForNamesNoTemplateHasStayUntilTheProgramLetsThemGo) {
  Write(
      "[Templates]\r\nTemplate000=Exit||m|4|0|0|0\r\nTemplate001=Drop||m|4|0|0|0\r\n"
      "TemplateCount=2\r\n"
      "[Template Flags]\r\nFlags000=Quit|16384\r\nFlags001=Drop|256\r\n");
  Restart();
  ASSERT_TRUE(list.Choose("Drop"));
  store.DeleteTemplate(list.selected);
  Save();
  EXPECT_NE(Read().find("[Template Flags]\r\nFlags000=Quit|16384\r\n"), std::string::npos)
      << Read();
  EXPECT_EQ(Read().find("Drop"), std::string::npos) << Read();
  Write(
      "[Templates]\r\nTemplate000=Quit||m|4|0|0|0\r\nTemplateCount=1\r\n"
      "[Template Flags]\r\nFlags000=Quit|16384\r\n");
  Restart();
  EXPECT_EQ(FlagsOf("Quit"), 16384);
}

TEST_F(ExtraFlagsStoreTest, AnswerStyleKeyOnlyOnceItIsChosen) {
  Write("[Settings 32]\r\nUseVar=0\r\n");
  GeneratorSettings s;
  ASSERT_TRUE(SaveSettings(s, Path()));
  EXPECT_EQ(Read().find(kResponseStyleKey), std::string::npos);
  s.RespStyle = ResponseStyle::IfElseIf;
  ASSERT_TRUE(SaveSettings(s, Path()));
  EXPECT_NE(Read().find("RespStyle=1"), std::string::npos);
  GeneratorSettings back;
  LoadSettings(IniFile(Path()), nullptr, back);
  EXPECT_EQ(back.RespStyle, ResponseStyle::IfElseIf);
  s.RespStyle = ResponseStyle::SelectCase;  // once there, the key says so
  ASSERT_TRUE(SaveSettings(s, Path()));
  EXPECT_NE(Read().find("RespStyle=0"), std::string::npos);
  for (const char* odd : {"7", "-1", "x", "99999999999"}) {
    Write(std::string("[Settings 32]\r\nRespStyle=") + odd + "\r\n");
    LoadSettings(IniFile(Path()), nullptr, back);  // no throw: not a damaged file
    EXPECT_EQ(back.RespStyle, ResponseStyle::SelectCase) << odd;
  }
}

}  // namespace
}  // namespace alertwell
