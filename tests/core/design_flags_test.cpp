#include <gtest/gtest.h>

#include "model/MessageBoxDesign.h"

namespace alertwell {
namespace {

struct FlagsCase {
  const char* label;
  MessageBoxDesign design;
  int value;
  const char* vbText;
  const char* apiText;
};

MessageBoxDesign Design(MessageIcon icon, int buttonSet, int defaultButton, bool modal) {
  MessageBoxDesign d;
  d.icon = icon;
  d.buttonSet = buttonSet;
  d.defaultButton = defaultButton;
  d.systemModal = modal;
  return d;
}

// Together the rows use every piece of both spellings once.
const FlagsCase kFlagsCases[] = {
    {"blank", Design(MessageIcon::None, 0, 1, false), 0, "", ""},
    {"no icon keeps the leading plus", Design(MessageIcon::None, 1, 1, false), 1,
     "+ vbOKCancel ", "+ MB_OKCANCEL "},
    {"third default on a one-button set", Design(MessageIcon::None, 0, 3, false), 512,
     "+ vbDefaultButton3 ", "+ MB_DEFBUTTON3 "},
    {"question, yes/no/cancel, second default", Design(MessageIcon::Question, 3, 2, false), 291,
     "vbQuestion + vbYesNoCancel + vbDefaultButton2 ",
     "MB_ICONQUESTION + MB_YESNOCANCEL + MB_DEFBUTTON2 "},
    {"critical, abort/retry/ignore, second default", Design(MessageIcon::Critical, 2, 2, false),
     274, "vbCritical + vbAbortRetryIgnore + vbDefaultButton2 ",
     "MB_ICONSTOP + MB_ABORTRETRYIGNORE + MB_DEFBUTTON2 "},
    {"exclamation, yes/no, modal", Design(MessageIcon::Exclamation, 4, 1, true), 4148,
     "vbExclamation + vbYesNo + vbSystemModal ", "MB_ICONEXCLAMATION + MB_YESNO + MB_SYSTEMMODAL "},
    {"every component", Design(MessageIcon::Information, 5, 3, true), 4677,
     "vbInformation + vbRetryCancel + vbDefaultButton3 + vbSystemModal ",
     "MB_ICONINFORMATION + MB_RETRYCANCEL + MB_DEFBUTTON3 + MB_SYSTEMMODAL "},
};

TEST(BuildButtonFlags, ValueAndBothSpellingsForEachComponent) {
  for (const FlagsCase& c : kFlagsCases) {
    SCOPED_TRACE(c.label);
    ButtonFlags flags = BuildButtonFlags(c.design);
    EXPECT_EQ(flags.value, c.value);
    EXPECT_EQ(flags.vbText, c.vbText);
    EXPECT_EQ(flags.apiText, c.apiText);
  }
}

TEST(BuildButtonFlags, OutOfRangeFieldsAddNothing) {
  ButtonFlags flags = BuildButtonFlags(Design(MessageIcon::None, 9, 7, false));
  EXPECT_EQ(flags.value, 0);
  EXPECT_EQ(flags.vbText, "");
  flags = BuildButtonFlags(Design(MessageIcon::None, -1, 0, false));
  EXPECT_EQ(flags.value, 0);
}

TEST(IconGroup, ClickRule) {
  IconChoice values{};
  values = ClickIconButton(values, 1);
  EXPECT_EQ(values, (IconChoice{0, 32, 0, 0}));
  EXPECT_EQ(IconFromChoice(values), MessageIcon::Question);

  // Another icon replaces the choice.
  values = ClickIconButton(values, 3);
  EXPECT_EQ(values, (IconChoice{0, 0, 0, 64}));
  EXPECT_EQ(IconFromChoice(values), MessageIcon::Information);

  // The chosen one clicked again leaves no icon.
  values = ClickIconButton(values, 3);
  EXPECT_EQ(values, (IconChoice{0, 0, 0, 0}));
  EXPECT_EQ(IconFromChoice(values), MessageIcon::None);

  values = ClickIconButton(values, 0);
  EXPECT_EQ(IconFromChoice(values), MessageIcon::Critical);
  values = ClickIconButton(values, 2);
  EXPECT_EQ(IconFromChoice(values), MessageIcon::Exclamation);

  // No such button: nothing changes.
  EXPECT_EQ(ClickIconButton(values, 4), values);
  EXPECT_EQ(ClickIconButton(values, -1), values);
}

TEST(IconGroup, FirstChosenButtonInIndexOrderWins) {
  EXPECT_EQ(IconFromChoice({0, 0, 48, 64}), MessageIcon::Exclamation);
  // The element decides, not the value it carries.
  EXPECT_EQ(IconFromChoice({0, 7, 0, 0}), MessageIcon::Question);
}

TEST(TestBox, PromptTurnsEveryMarkerIntoALineBreak) {
  EXPECT_EQ(MakeTestPrompt("Yes%NL% No"), "Yes\r\nNo");
  EXPECT_EQ(MakeTestPrompt("%NL% a%NL% %NL% b%NL% "), "\r\na\r\n\r\nb\r\n");
  // Without its blank it is not a marker; quotes are shown as typed.
  EXPECT_EQ(MakeTestPrompt("a%NL%b \"q\""), "a%NL%b \"q\"");
  EXPECT_EQ(MakeTestPrompt("%nl% x"), "%nl% x");
}

TEST(TestBox, TitleFallsBackOnlyForAnEmptyCaption) {
  MessageBoxDesign d;
  EXPECT_EQ(TestBoxTitle(d), "Your app name");
  d.caption = "   ";
  EXPECT_EQ(TestBoxTitle(d), "   ");
  d.caption = "Save";
  EXPECT_EQ(TestBoxTitle(d), "Save");
}

}  // namespace
}  // namespace alertwell
