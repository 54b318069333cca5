#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/FakeDesignControls.h"
#include "fakes/FakeMessageService.h"
#include "fakes/FakeTemplateList.h"
#include "model/GeneratorSettings.h"
#include "model/TemplateCommands.h"

namespace alertwell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FakeDesignControls;
using testing::FakeMessageService;
using testing::FakeTemplateList;

class FakeHost : public TemplateCommandHost {
 public:
  void FocusTemplateList() override { events.push_back("focus"); }
  void PlayCopySound() override { events.push_back("sound"); }
  void TemplatesChanged() override {
    if (onWrite) onWrite();
  }
  std::vector<std::string> events;
  std::function<void()> onWrite;
};

const std::string kExpectedNameMissing = "You must type name for template before saving.";

std::string ExpectedOverwritePrompt(const std::string& name) {
  return "The template \"" + name + "\" already exist. Overwrite?";
}
std::string ExpectedNameTaken(const std::string& name) {
  return "Another template with the name \"" + name + "\" already exist. Can't save with same name.";
}
std::string ExpectedDeletePrompt(const std::string& name) {
  return "Are you sure you want to delete the template \"" + name + "\" ?";
}
std::string ExpectedSaveChangesPrompt(const std::string& name) {
  return "The template \"" + name + "\" is changed. Do you want to save it now?";
}

// A store holding Alpha (slot 0) and Beta (slot 1), the window at start-up.
class TemplateCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.onSelect = [this] { store.SelectTemplate(); };
    AddSaved("Alpha", "First", "A cap", 1, 0, 0);
    AddSaved("Beta", "Second", "", 3, 2, 1);
    store.ResetToUntitled();
    store.isNewDesign = true;
  }

  void AddSaved(const std::string& name, const std::string& message, const std::string& caption,
                std::int16_t buttonSet, std::int16_t icon, std::int16_t defaultIndex) {
    const int slot = store.AddTemplate(name);
    store.records[static_cast<std::size_t>(slot)] =
        TemplateRecord{name, message, caption, buttonSet, defaultIndex, 0, icon};
  }

  // The one box shown since the last call, checked for its beep, style and title.
  void ExpectBox(const std::string& text, int style, const std::string& title) {
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, text);
    EXPECT_EQ(messages.boxes[0].style, style);
    EXPECT_EQ(messages.boxes[0].title, title);
    EXPECT_TRUE(messages.boxes[0].beepedBefore);
    messages.boxes.clear();
  }

  void ExpectState(int currentIndex, const std::string& loadedName, bool isNew) {
    EXPECT_EQ(store.currentIndex, currentIndex);
    EXPECT_EQ(store.loadedName, loadedName);
    EXPECT_EQ(store.isNewDesign, isNew);
  }

  FakeDesignControls design;
  FakeTemplateList list;
  TemplateStore store{design, list};
  FakeMessageService messages;
  FakeHost host;
  GeneratorSettings settings;
  TemplateCommands commands{store, list, design, messages, host, settings};
};

TEST_F(TemplateCommandsTest, SaveOfANewDesignAddsATemplate) {
  list.Type("  Gamma ");
  design.message = "Hello";
  design.PressIcon(3);
  design.SetDefault3Pressed(true);
  EXPECT_TRUE(commands.SaveTemplate());
  EXPECT_TRUE(messages.boxes.empty());
  ExpectState(2, "Untitled", false);
  EXPECT_EQ(store.records[2], (TemplateRecord{"Gamma", "Hello", "", 0, 2, 0, 3}));
  EXPECT_EQ(store.reference, store.records[2]);
  EXPECT_EQ(store.records.size(), 4u);
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta", "Gamma"));
  EXPECT_THAT(host.events, ElementsAre("focus", "sound"));
  EXPECT_FALSE(store.IsChanged());

  settings.SoundOnCopy = 0;
  host.events.clear();
  EXPECT_TRUE(commands.SaveTemplate());
  EXPECT_THAT(host.events, ElementsAre("focus"));
}

TEST_F(TemplateCommandsTest, SaveRefusesAnEmptyName) {
  for (const char* typed : {"", "   "}) {
    list.Type(typed);
    EXPECT_FALSE(commands.SaveTemplate());
    ExpectBox(kExpectedNameMissing, 64, "Alertwell");
    commands.SaveTemplateAs();
    ExpectBox(kExpectedNameMissing, 64, "Alertwell");
  }
  EXPECT_EQ(store.records.size(), 3u);
  EXPECT_THAT(host.events, ElementsAre("focus", "focus", "focus", "focus"));
}

TEST_F(TemplateCommandsTest, SaveRefusesASeparatorInNameOrCaption) {
  struct Case {
    const char* name;
    const char* caption;
    const char* mentions;
  };
  for (const Case c : {Case{"A|B", "", "name"}, Case{"Fine", "x|y", "caption"}}) {
    for (const bool loaded : {false, true}) {
      if (loaded) {
        ASSERT_TRUE(list.Choose("Alpha"));
      }
      const TemplateRecord before = store.records[0];
      list.Type(c.name);
      design.caption = c.caption;
      EXPECT_FALSE(commands.SaveTemplate());
      ASSERT_EQ(messages.boxes.size(), 1u);
      const std::string refusal = messages.boxes[0].text;
      EXPECT_THAT(refusal, HasSubstr(c.mentions));
      ExpectBox(refusal, 48, "Save template");
      commands.SaveTemplateAs();
      ExpectBox(refusal, 48, "Save template");
      EXPECT_EQ(store.records.size(), 3u);
      EXPECT_EQ(store.records[0], before);
      EXPECT_EQ(host.events.back(), "focus");
    }
  }
}

TEST_F(TemplateCommandsTest, SaveOfANewDesignUnderAnExistingNameAsksToOverwrite) {
  design.message = "Replacement";
  for (const int answer : {IdNo, IdCancel}) {
    list.Type("ALPHA");
    messages.Script({answer});
    EXPECT_FALSE(commands.SaveTemplate());
    ExpectBox(ExpectedOverwritePrompt("ALPHA"), 307, "Save template");
    EXPECT_EQ(store.records[0].message(), "First");
    EXPECT_TRUE(store.isNewDesign);
    EXPECT_EQ(host.events, std::vector<std::string>{"focus"});
    host.events.clear();
  }

  messages.Script({IdYes});
  EXPECT_TRUE(commands.SaveTemplate());
  ExpectBox(ExpectedOverwritePrompt("ALPHA"), 307, "Save template");
  ExpectState(0, "Untitled", false);
  EXPECT_EQ(store.records[0].name(), "ALPHA");
  EXPECT_EQ(store.records[0].message(), "Replacement");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta"));  // the entry keeps its letter case
  EXPECT_EQ(store.records.size(), 3u);
}

TEST_F(TemplateCommandsTest, SaveOfALoadedTemplateStoresInItsSlot) {
  ASSERT_TRUE(list.Choose("Beta"));
  design.caption = "New caption";
  EXPECT_TRUE(commands.SaveTemplate());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(store.records[1].caption(), "New caption");
  EXPECT_EQ(store.reference, store.records[1]);
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta"));

  // Only the letter case changed: no question, the entry shows the new case.
  list.Type("BETA");
  EXPECT_TRUE(commands.SaveTemplate());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(store.records[1].name(), "BETA");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "BETA"));
  EXPECT_FALSE(store.IsChanged());
}

TEST_F(TemplateCommandsTest, SaveUnderANewNameRenamesTheLoadedTemplate) {
  ASSERT_TRUE(list.Choose("Alpha"));
  list.Type("Zeta");
  EXPECT_TRUE(commands.SaveTemplate());
  EXPECT_TRUE(messages.boxes.empty());
  ExpectState(0, "Alpha", false);
  EXPECT_EQ(store.records[0].name(), "Zeta");
  EXPECT_THAT(list.Names(), ElementsAre("Beta", "Zeta"));
  EXPECT_EQ(list.SlotAt(1), 0);
  EXPECT_EQ(store.records.size(), 3u);
}

TEST_F(TemplateCommandsTest, RenamingBackShowsTheNameTheSlotHolds) {
  ASSERT_TRUE(list.Choose("Alpha"));
  list.Type("Zeta");
  ASSERT_TRUE(commands.SaveTemplate());
  list.Type("Alpha");
  ASSERT_TRUE(commands.SaveTemplate());
  EXPECT_EQ(store.records[0].name(), "Alpha");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta"));
  EXPECT_EQ(list.SlotAt(0), 0);
}

TEST_F(TemplateCommandsTest, SaveUnderAnotherTemplatesNameShowsNameTaken) {
  ASSERT_TRUE(list.Choose("Alpha"));
  design.message = "changed";
  list.Type("beta");
  EXPECT_FALSE(commands.SaveTemplate());
  ExpectBox(ExpectedNameTaken("beta"), 48, "Save template");
  EXPECT_EQ(store.records[0].message(), "First");
  EXPECT_EQ(store.records[1].name(), "Beta");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta"));
  EXPECT_THAT(host.events, ElementsAre("focus"));
}

TEST_F(TemplateCommandsTest, SaveAsOfALoadedTemplateAsksAboutItself) {
  ASSERT_TRUE(list.Choose("Alpha"));
  design.message = "Edited";
  messages.Script({IdNo});
  commands.SaveTemplateAs();
  ExpectBox(ExpectedOverwritePrompt("Alpha"), 307, "Save template");
  EXPECT_EQ(store.records[0].message(), "First");

  messages.Script({IdYes});
  commands.SaveTemplateAs();
  ExpectBox(ExpectedOverwritePrompt("Alpha"), 307, "Save template");
  EXPECT_EQ(store.records[0].message(), "Edited");
  ExpectState(0, "Alpha", false);
  EXPECT_EQ(store.reference, store.records[0]);
  EXPECT_THAT(host.events, ElementsAre("focus", "focus", "sound"));
}

TEST_F(TemplateCommandsTest, SaveAsCopiesALoadedTemplateUnderANewName) {
  ASSERT_TRUE(list.Choose("Alpha"));
  list.Type("Copy");
  commands.SaveTemplateAs();
  EXPECT_TRUE(messages.boxes.empty());
  ExpectState(2, "Alpha", false);
  EXPECT_EQ(store.records[2], (TemplateRecord{"Copy", "First", "A cap", 1, 0, 0, 0}));
  EXPECT_EQ(store.records[0].name(), "Alpha");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta", "Copy"));
}

TEST_F(TemplateCommandsTest, SaveAsLeavesANewDesignNewSoSaveAsksAgain) {
  list.Type("Fresh");
  commands.SaveTemplateAs();
  EXPECT_TRUE(messages.boxes.empty());
  ExpectState(2, "Untitled", true);
  EXPECT_EQ(store.reference, store.records[2]);
  EXPECT_THAT(list.Names(), ElementsAre("Alpha", "Beta", "Fresh"));

  messages.Script({IdYes});
  EXPECT_TRUE(commands.SaveTemplate());
  ExpectBox(ExpectedOverwritePrompt("Fresh"), 307, "Save template");
  ExpectState(2, "Untitled", false);
  EXPECT_EQ(store.records.size(), 4u);
}

TEST_F(TemplateCommandsTest, DeleteWithANewDesignLoadsTheFirstTemplate) {
  design.message = "unsaved";
  commands.DeleteSelected();
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(messages.beeps, 0);
  ExpectState(0, "Alpha", false);
  EXPECT_EQ(design.message, "First");
  EXPECT_EQ(store.records[0].name(), "Alpha");
  EXPECT_THAT(host.events, ElementsAre("focus"));
}

TEST_F(TemplateCommandsTest, DeleteAskedAndAnswered) {
  ASSERT_TRUE(list.Choose("Beta"));
  messages.Script({IdNo});
  commands.DeleteSelected();
  ExpectBox(ExpectedDeletePrompt("Beta"), 308, "Alertwell");
  EXPECT_EQ(list.Count(), 2);

  messages.Script({IdYes});
  commands.DeleteSelected();
  ExpectBox(ExpectedDeletePrompt("Beta"), 308, "Alertwell");
  EXPECT_THAT(list.Names(), ElementsAre("Alpha"));
  EXPECT_EQ(store.records[1].name(), "");
  EXPECT_EQ(store.records[1].message(), "Second");
  ExpectState(0, "Alpha", false);
  EXPECT_EQ(design.message, "First");
  EXPECT_THAT(host.events, ElementsAre("focus", "focus"));
}

TEST_F(TemplateCommandsTest, DeleteFailuresEmptyTheTextsAndMakeTheDesignNew) {
  const auto expectFailureBranch = [&](const char* what) {
    EXPECT_EQ(list.EditText(), "") << what;
    EXPECT_EQ(design.message, "") << what;
    EXPECT_EQ(design.caption, "") << what;
    EXPECT_TRUE(store.isNewDesign) << what;
    EXPECT_EQ(messages.events.back(), "beep") << what;
    EXPECT_EQ(host.events.back(), "focus") << what;
  };

  // A different name typed: the delete prompt names it, Yes deletes nothing.
  ASSERT_TRUE(list.Choose("Alpha"));
  list.Type(" Other ");
  messages.Script({IdYes});
  commands.DeleteSelected();
  ExpectBox(ExpectedDeletePrompt("Other"), 308, "Alertwell");
  expectFailureBranch("typed name");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(design.ButtonSetIndex(), 1);  // the other controls stay
  EXPECT_EQ(store.loadedName, "Alpha");

  // The only template deleted: the empty list cannot be selected from.
  ASSERT_TRUE(list.Choose("Alpha"));
  messages.Script({IdYes});
  commands.DeleteSelected();
  ASSERT_TRUE(list.Choose("Beta"));
  design.extraFlags = MsgStyle::HelpButton;
  messages.Script({IdYes});
  commands.DeleteSelected();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(store.records[1].name(), "");
  expectFailureBranch("last template");
  // Nothing of the deleted template is left, and nothing counts as changed:
  // New and closing ask no question about a template "".
  const auto expectAsAfterNew = [&](const char* what) {
    EXPECT_EQ(design.icons, (std::array<bool, 4>{})) << what;
    EXPECT_EQ(design.buttonSet, 0) << what;
    EXPECT_FALSE(design.default2 || design.default3 || design.modal) << what;
    EXPECT_EQ(design.extraFlags, 0) << what;
    EXPECT_FALSE(store.IsChanged()) << what;
  };
  expectAsAfterNew("last template");
  messages.boxes.clear();
  commands.NewDesign();
  EXPECT_TRUE(messages.boxes.empty());

  // A new design with an empty list.
  design.message = "draft";
  design.PressIcon(1);
  design.buttonSet = 4;
  messages.boxes.clear();
  commands.DeleteSelected();
  EXPECT_EQ(messages.boxes.size(), 0u);
  expectFailureBranch("empty list");
  expectAsAfterNew("empty list");
}

// A design read back from code starts from New: nothing of the design shown
// before stays, the Flags menu's choices included.
TEST_F(TemplateCommandsTest, NewDesignFromKeepsNothingOfTheDesignBefore) {
  ASSERT_TRUE(list.Choose("Beta"));
  design.extraFlags = MsgStyle::HelpButton | MsgStyle::RightAligned;
  messages.Script({IdNo});
  MessageBoxDesign read;
  read.message = "Read";
  read.icon = MessageIcon::Question;
  read.buttonSet = 4;
  ASSERT_TRUE(commands.NewDesignFrom(read));
  EXPECT_EQ(design.extraFlags, 0);
  EXPECT_EQ(design.icons, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(design.message, "Read");
  EXPECT_EQ(list.EditText(), "Untitled");
  EXPECT_TRUE(store.isNewDesign);
}

TEST_F(TemplateCommandsTest, NewWithoutChangesAsksNothing) {
  ASSERT_TRUE(list.Choose("Beta"));
  commands.NewDesign();
  EXPECT_TRUE(messages.boxes.empty());
  ExpectState(1, "Untitled", true);  // currentIndex is left alone
  EXPECT_EQ(list.EditText(), "Untitled");
  EXPECT_EQ(store.reference, EmptyDesign("Untitled"));
  EXPECT_EQ(design.message, "");
  EXPECT_EQ(design.icons, (std::array<bool, 4>{}));
  EXPECT_EQ(design.buttonSet, 0);
  EXPECT_FALSE(design.default2 || design.default3 || design.modal);
  EXPECT_FALSE(store.IsChanged());
}

struct T5Case {
  const char* what;
  int answer;
  bool reset;
  const char* storedMessage;
};

class NewWithChanges : public TemplateCommandsTest,
                       public ::testing::WithParamInterface<T5Case> {};

TEST_P(NewWithChanges, FollowsTheAnswerToSaveChanges) {
  const T5Case& c = GetParam();
  ASSERT_TRUE(list.Choose("Beta"));
  design.message = "edited";
  messages.Script({c.answer});
  commands.NewDesign();
  ExpectBox(ExpectedSaveChangesPrompt("Beta"), 35, "Alertwell");
  EXPECT_EQ(store.isNewDesign, c.reset);
  EXPECT_EQ(design.message, c.reset ? "" : "edited");
  EXPECT_EQ(list.EditText(), c.reset ? "Untitled" : "Beta");
  EXPECT_EQ(store.records[1].message(), c.storedMessage);
}

INSTANTIATE_TEST_SUITE_P(Answers, NewWithChanges,
                         ::testing::Values(T5Case{"cancel", IdCancel, false, "Second"},
                                           T5Case{"no", IdNo, true, "Second"},
                                           T5Case{"yes", IdYes, true, "edited"}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(TemplateCommandsTest, AskSaveChangesFailsWhenTheSaveFails) {
  ASSERT_TRUE(list.Choose("Alpha"));
  design.message = "edited";
  list.Type("Beta");  // taken by another template
  messages.Script({IdYes});
  EXPECT_FALSE(commands.AskSaveChanges());
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].text, ExpectedSaveChangesPrompt("Beta"));
  EXPECT_EQ(messages.boxes[1].text, ExpectedNameTaken("Beta"));

  // New then stops with the design as it was.
  messages.boxes.clear();
  messages.Script({IdYes});
  commands.NewDesign();
  EXPECT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(design.message, "edited");
  EXPECT_FALSE(store.isNewDesign);

  messages.Script({IdNo});
  EXPECT_TRUE(commands.AskSaveChanges());
}

// Each command that changes the stored templates has them written at once,
// after the change; a command that stores nothing writes nothing.
TEST_F(TemplateCommandsTest, StoredChangesAreWrittenAtOnce) {
  std::vector<std::vector<std::string>> writes;
  host.onWrite = [&] {
    std::vector<std::string> names;
    for (const TemplateRecord& r : store.records) {
      if (!r.name().empty()) names.push_back(std::string(r.name()) + "=" + std::string(r.message()));
    }
    writes.push_back(names);
  };
  const auto expectWrites = [&](std::vector<std::vector<std::string>> want, const char* what) {
    EXPECT_EQ(writes, want) << what;
    writes.clear();
    messages.boxes.clear();
  };

  list.Type("");
  commands.SaveTemplate();
  expectWrites({}, "empty name");

  list.Type("Gamma");
  design.message = "G";
  EXPECT_TRUE(commands.SaveTemplate());
  expectWrites({{"Alpha=First", "Beta=Second", "Gamma=G"}}, "save of a new design");

  design.message = "G2";
  messages.Script({IdYes});  // the overwrite prompt about itself
  commands.SaveTemplateAs();
  expectWrites({{"Alpha=First", "Beta=Second", "Gamma=G2"}}, "save as over itself");

  list.Type("Alpha");
  EXPECT_FALSE(commands.SaveTemplate());
  expectWrites({}, "name taken by another template");

  store.isNewDesign = true;
  messages.Script({IdNo});
  EXPECT_FALSE(commands.SaveTemplate());
  expectWrites({}, "overwrite declined");

  ASSERT_TRUE(list.Choose("Beta"));
  messages.Script({IdNo});
  commands.DeleteSelected();
  expectWrites({}, "delete declined");
  messages.Script({IdYes});
  commands.DeleteSelected();
  expectWrites({{"Alpha=First", "Gamma=G2"}}, "delete");
}

}  // namespace
}  // namespace alertwell
