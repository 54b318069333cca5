#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fakes/FakeDesignControls.h"
#include "fakes/FakeMessageService.h"
#include "fakes/FakeTemplateList.h"
#include "model/IniFile.h"
#include "model/TemplateStore.h"

namespace alertwell {

void PrintTo(const TemplateRecord& r, std::ostream* os) {
  *os << '{' << r.name() << " / " << r.message() << " / " << r.caption() << " / " << r.buttonSet << ','
      << r.defaultIndex << ',' << r.systemModal << ',' << r.iconIndex << '}';
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FakeDesignControls;
using testing::FakeTemplateList;

namespace fs = std::filesystem;

class TemplateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("alertwell-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    list.onSelect = [this] { store.SelectTemplate(); };
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string IniPath() const { return (dir_ / "Alertwell.ini").string(); }

  IniFile WriteIni(const std::string& content) const {
    std::ofstream(IniPath(), std::ios::binary) << content;
    return IniFile(IniPath());
  }

  void Load(const std::string& content) { store.LoadTemplates(WriteIni(content)); }

  // Saves into the file and reads it back, as shut-down and the next start do.
  std::string SaveAndReadBack() {
    IniFile ini(IniPath());
    store.SaveTemplates(ini);
    EXPECT_TRUE(ini.Commit());
    std::ifstream in(IniPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Types a name and sets the controls, the way Save would store them.
  void Design(const std::string& name, const std::string& message, const std::string& caption,
              int buttonSet, int icon, int defaultIndex, bool modal) {
    list.Type(name);
    design.message = message;
    design.caption = caption;
    design.buttonSet = buttonSet;
    design.icons = {};
    if (icon >= 0 && icon < 4) design.icons[static_cast<std::size_t>(icon)] = true;
    design.default2 = defaultIndex == 1;
    design.default3 = defaultIndex == 2;
    design.modal = modal;
  }

  FakeDesignControls design;
  FakeTemplateList list;
  TemplateStore store{design, list};
  fs::path dir_;
};

const char* const kThree =
    "[Templates]\r\n"
    "TemplateCount=3\r\n"
    "Template000=Quit||Really quit?|1|4|0|0\r\n"
    "Template001=beta|Cap|Two%NL% lines|9|5|2|7\r\n"
    "Template002=Alpha| spaced |m|4|0|1|0\r\n";

TEST_F(TemplateStoreTest, LoadFillsSlotsAndTheSortedList) {
  Load(kThree);
  ASSERT_EQ(store.records.size(), 4u);
  EXPECT_EQ(store.records[0], (TemplateRecord{"Quit", "Really quit?", "", 4, 0, 0, 1}));
  EXPECT_EQ(store.records[1], (TemplateRecord{"beta", "Two%NL% lines", "Cap", 5, 2, 7, 9}));
  EXPECT_EQ(store.records[3], TemplateRecord{});
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "beta", "Quit"));
  EXPECT_EQ(list.SlotAt(0), 2);
  EXPECT_EQ(list.SlotAt(2), 0);
  EXPECT_EQ(list.SelectedPosition(), -1);  // loading selects nothing
}

TEST_F(TemplateStoreTest, LoadWithoutTemplatesLeavesTheSpareSlot) {
  for (const char* content : {"", "[Settings 32]\nUseVar=1\n", "[Templates]\nTemplateCount=0\n",
                              "[Templates]\nTemplateCount=0\nTemplate000=\n"}) {
    store.Clear();
    Load(content);
    EXPECT_EQ(store.records.size(), 1u) << content;
    EXPECT_EQ(list.Count(), 0) << content;
  }
}

TEST_F(TemplateStoreTest, DamagedSectionsFailNamingTheEntry) {
  const struct {
    const char* templates;
    const char* why;
  } cases[] = {
      {"TemplateCount=1\nTemplate000=Quit|m|1|4|0|0\n", "Template000 has too few fields"},
      {"TemplateCount=2\nTemplate000=Quit||m|1|4|0|0\nTemplate001=NoSeparators\n",
       "Template001 has too few fields"},
      {"TemplateCount=1\nTemplate000=Quit||m|x|4|0|0\n", "Template000"},
      {"TemplateCount=1\nTemplate000=Quit||m|1|4|0|40000\n", "Template000"},
      {"TemplateCount=3\nTemplate000=Quit||m|1|4|0|0\nTemplate002=Next||m|1|4|0|0\n",
       "Template001 is missing"},
      {"TemplateCount=2\nTemplate000=Quit||m|1|4|0|0\n", "Template001 is missing"},
      {"TemplateCount=1\nTemplate000=\n", "Template000 is missing"},
      {"TemplateCount=-1\nTemplate000=Quit||m|1|4|0|0\n", "negative"},
      // A count that reads as 0 would load nothing, and the next save would
      // erase every entry.
      {"TemplateCount=+3\nTemplate000=Quit||m|1|4|0|0\n", "TemplateCount \"+3\" reads as 0"},
      {"TemplateCount=0\nTemplate000=Quit||m|1|4|0|0\n", "TemplateCount \"0\" reads as 0"},
      {"TemplateCount=\nTemplate000=Quit||m|1|4|0|0\n", "TemplateCount is missing or empty"},
      {"Template000=Quit||m|1|4|0|0\n", "TemplateCount is missing or empty"},
  };
  for (const auto& c : cases) {
    store.Clear();
    try {
      Load(std::string("[Templates]\n") + c.templates);
      ADD_FAILURE() << "loaded: " << c.templates;
    } catch (const TemplateFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.templates;
    }
    EXPECT_EQ(list.Count(), 0) << "no list entries from a failed load";
  }
}

// Each entry is the first line of its name, whatever order, spelling or
// repeats a hand-edited file has.
TEST_F(TemplateStoreTest, EntriesLoadAsLookedUpInAnyArrangement) {
  const struct {
    const char* templates;
    std::vector<std::string> names;
  } cases[] = {
      {"TemplateCount=2\nTemplate000=A||m|4|0|0|0\nTemplate001=B||m|4|0|0|0\n", {"A", "B"}},
      {"TemplateCount=2\nTemplate001=B||m|4|0|0|0\nTemplate000=A||m|4|0|0|0\n"
       "Template001=X||m|4|0|0|0\n",
       {"A", "B"}},
      {"TemplateCount=2\nTemplate000=A||m|4|0|0|0\nTemplate000=X||m|4|0|0|0\n"
       "Template001=B||m|4|0|0|0\n",
       {"A", "B"}},
      {"TemplateCount=2\nTemplate000=A||m|4|0|0|0\nTemplate001=B||m|4|0|0|0\n"
       "Template000=X||m|4|0|0|0\n",
       {"A", "B"}},
      {"TemplateCount=2\ntemplate000=A||m|4|0|0|0\nTEMPLATE001=B||m|4|0|0|0\n", {"A", "B"}},
      {"TemplateCount=2\nTemplate1=X||m|4|0|0|0\nTemplate000=A||m|4|0|0|0\n"
       "Template0001=Y||m|4|0|0|0\nTemplate001=B||m|4|0|0|0\n",
       {"A", "B"}},
      // Past the count: read too, so that the next save keeps it.
      {"Template000=A||m|4|0|0|0\nTemplate001=B||m|4|0|0|0\nTemplateCount=1\n", {"A", "B"}},
      {"TemplateCount=2\nTemplate002=C||m|4|0|0|0\nTemplate001=B||m|4|0|0|0\n"
       "Template000=A||m|4|0|0|0\n",
       {"A", "B", "C"}},
      {"TemplateCount=1\n; a comment\nOther=1\nTemplate000=A||m|4|0|0|0\n", {"A"}},
  };
  for (const auto& c : cases) {
    store.Clear();
    Load(std::string("[Templates]\n") + c.templates);
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < store.records.size(); ++i) names.push_back(std::string(store.records[i].name()));
    EXPECT_EQ(names, c.names) << c.templates;
  }
  // A repeated key that is empty first is missing, as its lookup finds it.
  store.Clear();
  EXPECT_THROW(Load("[Templates]\nTemplateCount=1\nTemplate000=\nTemplate000=A||m|4|0|0|0\n"),
               TemplateFormatError);
}

TEST_F(TemplateStoreTest, AnAbsurdCountFailsAtTheFirstMissingEntry) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(Load("[Templates]\nTemplateCount=2000000000\nTemplate000=Quit||m|1|4|0|0\n"),
               TemplateFormatError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(store.records.size(), 1u);  // the store is left as it was
}

TEST_F(TemplateStoreTest, SaveRenumbersSurvivorsInSlotOrder) {
  Load(kThree +
       std::string("Template003=Beyond the count||m|1|4|0|0\n"
                   "Template004=||empty name|1|4|0|0\n"));
  // Saved, deleted, and another saved in the same run.
  ASSERT_TRUE(list.Choose("Quit"));
  store.DeleteTemplate(list.SelectedPosition());
  EXPECT_EQ(store.records[0].name(), "");
  EXPECT_EQ(store.records[0].message(), "Really quit?");  // only the name goes
  Design("New one", "a|b", "c", 3, 2, 1, true);
  // The two entries past the count are slots 3 and 4.
  const int slot = store.AddTemplate("New one");
  EXPECT_EQ(slot, 5);
  store.StoreDesign(slot);

  const std::string file = SaveAndReadBack();
  EXPECT_THAT(file, HasSubstr("Template000=beta|Cap|Two%NL% lines|9|5|2|7"));
  EXPECT_THAT(file, HasSubstr("Template001=Alpha| spaced |m|4|0|1|0"));
  EXPECT_THAT(file, HasSubstr("Template002=Beyond the count||m|1|4|0|0"));
  EXPECT_THAT(file, HasSubstr("Template003=New one|c|a|b|2|3|1|1"));
  EXPECT_THAT(file, HasSubstr("TemplateCount=4"));
  EXPECT_THAT(file, ::testing::Not(HasSubstr("Template004")));
  EXPECT_THAT(file, ::testing::Not(HasSubstr("Quit")));

  store.Clear();
  store.LoadTemplates(IniFile(IniPath()));
  ASSERT_EQ(store.records.size(), 5u);
  EXPECT_EQ(store.records[3], (TemplateRecord{"New one", "a|b", "c", 3, 1, 1, 2}));
}

// A count lower than the entries (a save cut short before its last line,
// a hand edit) loses none of them, nor their flags, at the next save.
TEST_F(TemplateStoreTest, EntriesPastTheCountAreReadAndKeptWithTheirFlags) {
  Load(
      "[Templates]\r\nTemplateCount=1\r\nTemplate000=A||a|4|0|0|0\r\n"
      "Template001=B||b|4|0|0|0\r\n"
      "Template002=broken\r\n"         // does not parse: kept as it is
      "template004=D||d|4|0|0|0\r\n"   // after a gap, in another case
      "Template004=X||x|4|0|0|0\r\n"   // a lookup takes the first of a number
      "Template0005=Y||y|4|0|0|0\r\n"  // no lookup reads this spelling
      "[Template Flags]\r\nFlags000=B|16384\r\nFlags001=D|256\r\n");
  EXPECT_THAT(list.Names(), ElementsAre("A", "B", "D"));
  for (int save = 0; save < 2; ++save) {
    const std::string file = SaveAndReadBack();
    EXPECT_THAT(file, HasSubstr("Template001=B||b|4|0|0|0\r\nTemplate002=D||d|4|0|0|0\r\n"
                                "TemplateCount=3\r\nTemplate003=broken\r\n"));
    EXPECT_THAT(file, HasSubstr("Flags000=B|16384\r\nFlags001=D|256\r\n"));
    store.Clear();
    store.LoadTemplates(IniFile(IniPath()));
  }
}

// Another program (an editor, a second copy) wrote the file while this one
// ran: a save takes in what it wrote instead of writing over it.
TEST_F(TemplateStoreTest, ASaveKeepsWhatSomeoneElseWroteMeanwhile) {
  Load(
      "[Templates]\r\nTemplateCount=4\r\nTemplate000=Same||s|4|0|0|0\r\n"
      "Template001=Theirs to change||old|4|0|0|0\r\nTemplate002=Both change||old|4|0|0|0\r\n"
      "Template003=Theirs to remove||r|4|0|0|0\r\n");
  // Here: one changed, one added.
  ASSERT_TRUE(list.Choose("Both change"));
  design.message = "ours";
  store.StoreDesign(store.currentIndex);
  Design("Ours new", "n", "", 0, 4, 0, false);
  store.StoreDesign(store.AddTemplate("Ours new"));
  // There: one added, two changed, one removed.
  WriteIni(
      "[Templates]\r\nTemplateCount=4\r\nTemplate000=Same||s|4|0|0|0\r\n"
      "Template001=Theirs to change||new|4|0|0|0\r\nTemplate002=Both change||theirs|4|0|0|0\r\n"
      "Template003=Theirs new||t|4|0|0|0\r\nTemplate004=||no name|4|0|0|0\r\n");
  const std::string file = SaveAndReadBack();
  EXPECT_THAT(list.Names(), ElementsAre("Both change", "Both change", "Ours new", "Same",
                                        "Theirs new", "Theirs to change"));
  for (const char* entry :
       {"=Same||s|", "=Theirs to change||new|", "=Both change||ours|", "=Both change||theirs|",
        "=Ours new||n|", "=Theirs new||t|", "TemplateCount=6"}) {
    EXPECT_THAT(file, HasSubstr(entry));
  }
  EXPECT_THAT(file, ::testing::Not(HasSubstr("old|")));
  EXPECT_THAT(file, ::testing::Not(HasSubstr("remove")));
  // Our own saves are no change from outside: nothing comes twice.
  ASSERT_TRUE(list.Choose("Ours new"));
  design.message = "again";
  store.StoreDesign(store.currentIndex);
  const std::string again = SaveAndReadBack();
  EXPECT_THAT(again, HasSubstr("TemplateCount=6"));
  EXPECT_THAT(again, ::testing::Not(HasSubstr("=Ours new||n|")));
}

// What they wrote cannot be read: overwriting it is the user's call.
TEST_F(TemplateStoreTest, AnUnreadableChangeOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
  Load(kThree);
  const std::string broken = "[Templates]\r\nTemplateCount=2\r\nTemplate000=Half-typed\r\n";
  for (const int answer : {IdNo, IdYes}) {
    WriteIni(broken);
    testing::FakeMessageService messages;
    messages.Script({answer});
    IniFile ini(IniPath());
    store.SaveTemplates(ini, &messages);
    ASSERT_TRUE(ini.Commit());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_THAT(messages.boxes[0].text, HasSubstr("were changed by another program"));
    std::ifstream in(IniPath(), std::ios::binary);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    if (answer == IdNo) {
      EXPECT_EQ(file, broken);
    } else {
      EXPECT_THAT(file, HasSubstr("TemplateCount=3"));
    }
  }
}

TEST_F(TemplateStoreTest, AnEmptyFirstFieldIsListedAndDroppedBySave) {
  Load("[Templates]\nTemplateCount=2\nTemplate000=||m|1|4|0|0\nTemplate001=Kept||m|1|4|0|0\n");
  EXPECT_THAT(list.Names(), ElementsAre("", "Kept"));
  EXPECT_THAT(SaveAndReadBack(), HasSubstr("TemplateCount=1"));
}

TEST_F(TemplateStoreTest, ThousandAndOneTemplatesRoundTrip) {
  Design("", "message", "", 0, 4, 0, false);
  for (int i = 0; i <= 1000; ++i) {
    const std::string name = "T" + std::to_string(i);
    list.Type(name);
    store.StoreDesign(store.AddTemplate(name));
  }
  const std::string file = SaveAndReadBack();
  EXPECT_THAT(file, HasSubstr("Template1000=T1000||message|4|0|0|0"));
  EXPECT_THAT(file, HasSubstr("TemplateCount=1001"));
  store.Clear();
  store.LoadTemplates(IniFile(IniPath()));
  ASSERT_EQ(store.records.size(), 1002u);
  EXPECT_EQ(store.records[1000].name(), "T1000");
}

// 32,767 templates is the most the 16-bit numbers of the file's first
// readers hold. A file with more is not cut down: every entry loads, and a
// save writes each one back as it was.
TEST_F(TemplateStoreTest, MoreTemplatesThanTheCapAllLoadAndSaveBackWhole) {
  constexpr int kCount = 32767 + 2;
  // As a save writes it: the count after the entries.
  std::string content = "[Templates]\r\n";
  for (int i = 0; i < kCount; ++i) {
    content += TemplateKey(i) + "=Name " + std::to_string(i) + "|c|m " + std::to_string(i) +
               "|" + std::to_string(i % 5) + "|0|0|0\r\n";
  }
  content += "TemplateCount=" + std::to_string(kCount) + "\r\n";
  // Parsed and stored as loading does, without the fake list's sorting.
  store.records = ParseTemplates(WriteIni(content));
  ASSERT_EQ(store.records.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(store.records[kCount - 1].name(), "Name 32768");
  store.records.emplace_back();
  EXPECT_TRUE(SaveAndReadBack() == content) << "the saved file differs";
}

TEST_F(TemplateStoreTest, FindIgnoresCaseAndNeverMatchesDeletedSlots) {
  Load("[Templates]\nTemplateCount=3\nTemplate000=Gone||m|1|4|0|0\n"
       "Template001=Quit||m|1|4|0|0\nTemplate002=QUIT||m|1|4|0|0\n");
  ASSERT_TRUE(list.Choose("Gone"));
  store.DeleteTemplate(list.SelectedPosition());
  EXPECT_EQ(store.FindTemplate("quit"), 1);  // the lowest slot
  EXPECT_EQ(store.FindTemplate("Gone"), std::nullopt);
  EXPECT_EQ(store.FindTemplate(""), std::nullopt);
  EXPECT_EQ(store.FindTemplate("Qui"), std::nullopt);
}

TEST_F(TemplateStoreTest, StoreDesignReadsTheControls) {
  const struct {
    int icon;
    bool default2, default3;
    int iconIndex, defaultIndex;
  } cases[] = {{-1, false, false, 4, 0}, {0, true, false, 0, 1}, {3, false, true, 3, 2}};
  for (const auto& c : cases) {
    Design("  Name  ", " msg ", " cap ", 5, c.icon, 0, true);
    design.default2 = c.default2;
    design.default3 = c.default3;
    store.StoreDesign(0);
    EXPECT_EQ(store.records[0], (TemplateRecord{"Name", " msg ", " cap ", 5,
                                                static_cast<std::int16_t>(c.defaultIndex), 1,
                                                static_cast<std::int16_t>(c.iconIndex)}));
  }
}

TEST_F(TemplateStoreTest, RenameReplacesTheEntryCarryingTheSlot) {
  Load(kThree);
  store.RenameListEntry(0, "Zulu");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "beta", "Zulu"));
  EXPECT_EQ(list.SlotAt(2), 0);
  store.RenameListEntry(7, "Nobody");  // no entry carries slot 7
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(TemplateStoreTest, DeleteAtAPositionWithoutEntryFails) {
  Load(kThree);
  EXPECT_THROW(store.DeleteTemplate(-1), std::out_of_range);
  EXPECT_THROW(store.DeleteTemplate(3), std::out_of_range);
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(TemplateStoreTest, StartUpNewAndSelectMoveTheState) {
  store.ResetToUntitled();
  EXPECT_EQ(store.currentIndex, 0);
  EXPECT_EQ(store.loadedName, "Untitled");
  EXPECT_TRUE(store.isNewDesign);
  EXPECT_EQ(store.reference, EmptyDesign("Untitled"));
  EXPECT_EQ(list.EditText(), "Untitled");
  EXPECT_FALSE(store.IsChanged());

  Load(kThree);
  ASSERT_TRUE(list.Choose("Quit"));
  EXPECT_EQ(store.currentIndex, 0);
  EXPECT_EQ(store.loadedName, "Quit");
  EXPECT_FALSE(store.isNewDesign);
  EXPECT_EQ(store.reference, store.records[0]);
  EXPECT_EQ(design.message, "Really quit?");
  EXPECT_EQ(design.buttonSet, 4);
  EXPECT_EQ(design.icons, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_FALSE(store.IsChanged());

  // ResetToUntitled leaves the controls, currentIndex and isNewDesign to its callers.
  store.ResetToUntitled();
  EXPECT_EQ(store.currentIndex, 0);
  EXPECT_FALSE(store.isNewDesign);
  EXPECT_EQ(design.message, "Really quit?");
  EXPECT_EQ(store.reference, EmptyDesign("Untitled"));
}

TEST_F(TemplateStoreTest, SelectSkipsWhatTheWindowRejects) {
  Load("[Templates]\nTemplateCount=2\n"
       "Template000=Odd|Cap|Msg|9|9|7|1\n"
       "Template001=Even|C2|M2|4|2|2|0\n");
  design.icons = {false, false, true, false};
  design.buttonSet = 3;
  design.default2 = true;
  ASSERT_TRUE(list.Choose("Odd"));
  EXPECT_EQ(design.message, "Msg");
  EXPECT_EQ(design.caption, "Cap");
  EXPECT_EQ(design.buttonSet, 3);                                           // 9 rejected
  EXPECT_EQ(design.icons, (std::array<bool, 4>{false, false, true, false}));  // 9 has no element
  EXPECT_FALSE(design.default2 || design.default3);                          // 7: both released
  EXPECT_TRUE(design.modal);
  EXPECT_TRUE(store.IsChanged());  // an icon outside 0 to 4 never counts as shown

  ASSERT_TRUE(list.Choose("Even"));
  EXPECT_EQ(design.icons, (std::array<bool, 4>{}));
  EXPECT_TRUE(design.default3);
  EXPECT_FALSE(design.modal);
  EXPECT_FALSE(store.IsChanged());
}

TEST_F(TemplateStoreTest, IsChangedNoticesEveryControl) {
  Load("[Templates]\nTemplateCount=2\nTemplate000=Base|Cap|Msg|2|3|1|0\n"
       "Template001=Plain|||4|0|0|1\n");
  using Change = void (*)(FakeDesignControls&, FakeTemplateList&);
  const struct {
    const char* what;
    const char* templateName;
    Change change;
    bool changed;
  } cases[] = {
      {"nothing", "Base", [](FakeDesignControls&, FakeTemplateList&) {}, false},
      {"name blanks", "Base", [](FakeDesignControls&, FakeTemplateList& l) { l.Type(" Base "); },
       false},
      {"name case", "Base", [](FakeDesignControls&, FakeTemplateList& l) { l.Type("base"); }, true},
      {"message", "Base", [](FakeDesignControls& d, FakeTemplateList&) { d.message = "msg"; },
       true},
      {"message blanks", "Base",
       [](FakeDesignControls& d, FakeTemplateList&) { d.message = " Msg "; }, false},
      {"caption", "Base", [](FakeDesignControls& d, FakeTemplateList&) { d.caption = ""; }, true},
      {"buttons", "Base", [](FakeDesignControls& d, FakeTemplateList&) { d.buttonSet = 4; }, true},
      {"icon released", "Base",
       [](FakeDesignControls& d, FakeTemplateList&) { d.ReleaseIcon(2); }, true},
      {"other icon", "Base", [](FakeDesignControls& d, FakeTemplateList&) { d.PressIcon(0); },
       true},
      {"icon on none", "Plain", [](FakeDesignControls& d, FakeTemplateList&) { d.PressIcon(3); },
       true},
      {"default released", "Base",
       [](FakeDesignControls& d, FakeTemplateList&) { d.SetDefault2Pressed(false); }, true},
      {"other default", "Base",
       [](FakeDesignControls& d, FakeTemplateList&) { d.SetDefault3Pressed(true); }, true},
      {"default on first", "Plain",
       [](FakeDesignControls& d, FakeTemplateList&) { d.SetDefault3Pressed(true); }, true},
      {"modal pressed", "Base",
       [](FakeDesignControls& d, FakeTemplateList&) { d.SetModalPressed(true); }, true},
      {"modal released", "Plain",
       [](FakeDesignControls& d, FakeTemplateList&) { d.SetModalPressed(false); }, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(list.Choose(c.templateName));
    c.change(design, list);
    EXPECT_EQ(store.IsChanged(), c.changed) << c.what;
  }
}

TEST_F(TemplateStoreTest, BlanksAroundStoredTextCountAsChangedRightAfterSaving) {
  Design("Padded", " hello ", "title ", 0, 4, 0, false);
  store.currentIndex = store.AddTemplate("Padded");
  store.StoreDesign(store.currentIndex);
  store.reference = store.records[static_cast<std::size_t>(store.currentIndex)];
  EXPECT_TRUE(store.IsChanged());
}

TEST_F(TemplateStoreTest, CurrentDesignReadsTheControls) {
  Design("x", "m", "c", 2, 1, 1, true);
  EXPECT_EQ(CurrentDesign(design),
            (MessageBoxDesign{"c", "m", MessageIcon::Question, 2, 2, true}));
  design.SetDefault3Pressed(true);
  EXPECT_EQ(CurrentDesign(design).defaultButton, 3);
  Design("x", "", "", 0, 4, 0, false);
  EXPECT_EQ(CurrentDesign(design), MessageBoxDesign{});
}

}  // namespace
}  // namespace alertwell
