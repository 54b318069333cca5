#include "delivery/ReadBackCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "delivery/DeliveryCommands.h"
#include "fakes/FakeDelivery.h"
#include "fakes/FakeMessageService.h"

namespace alertwell {
namespace {

using testing::EventLog;
using testing::FakeClipboard;
using testing::FakeDeliveryHost;
using testing::FakeDesktopWatch;
using testing::FakeKeystrokeSender;
using testing::FakeMessageService;
using testing::FakeWindowSystem;

constexpr WindowHandle kMain = 1;
constexpr WindowHandle kIde = 2;
const char* const kCall = "If MsgBox(\"Delete it?\", vbYesNo + vbExclamation, \"Files\") = vbYes Then";

MessageBoxDesign DeleteQuestion() {
  MessageBoxDesign d;
  d.message = "Delete it?";
  d.caption = "Files";
  d.icon = MessageIcon::Exclamation;
  d.buttonSet = 4;
  return d;
}

// The main window, an IDE whose Edit menu copies its selection (Copy stays
// open and disabled when nothing is selected), and a window that takes the
// design.
struct Rig {
  explicit Rig(bool ideRunning = true) {
    windows.Add(kMain, "Alertwell");
    if (ideRunning) windows.Add(kIde, "Project1 - Microsoft Visual Basic [design]");
    keys.onKeys = [this](WindowHandle, std::string_view k) -> KeysOutcome {
      if (k != kKeysCopy) return {};
      ++watch.state.menusOpened;
      if (selection.empty()) return {true, true};
      clipboard.PutForeign(selection);
      return {true, false};
    };
  }

  EventLog log;
  GeneratorSettings settings;
  FakeWindowSystem windows{&log};
  FakeKeystrokeSender keys{&windows, &log};
  FakeDesktopWatch watch;
  FakeClipboard clipboard{&log, &watch};
  FakeMessageService messages;
  FakeDeliveryHost host{&log};
  std::string selection;
  std::optional<MessageBoxDesign> loaded;
  ReadBackCommand command{settings, windows, keys, clipboard, watch, messages, host,
                          [this](const MessageBoxDesign& d) {
                            loaded = d;
                            return true;
                          }};

  void ExpectOnlyWarning(const std::string& text) {
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, text);
    EXPECT_EQ(messages.boxes[0].style, MsgStyle::Exclamation);
    EXPECT_EQ(messages.boxes[0].title, "Alertwell");
    EXPECT_TRUE(messages.boxes[0].beepedBefore);
    EXPECT_FALSE(loaded);
  }
};

TEST(ReadBack, TakesTheIdeSelectionAndComesBackToTheFront) {
  Rig t;
  t.clipboard.text = "something else";
  t.selection = std::string("\t") + kCall + "\r\n";
  t.command.Run();
  ASSERT_TRUE(t.loaded);
  EXPECT_EQ(*t.loaded, DeleteQuestion());
  ASSERT_EQ(t.keys.sent.size(), 1u);
  EXPECT_EQ(t.keys.sent[0].keys, kKeysCopy);
  EXPECT_EQ(t.keys.sent[0].target, kIde);
  EXPECT_EQ(t.windows.foreground, kMain);
  EXPECT_TRUE(t.messages.boxes.empty());
  EXPECT_FALSE(t.host.hourglass);
}

TEST(ReadBack, NothingSelectedIsToldAndTheClipboardKeepsItsText) {
  Rig t;
  t.clipboard.text = kCall;
  t.command.Run();
  t.ExpectOnlyWarning(kMsgReadBackNothingSelected);
  EXPECT_EQ(t.clipboard.text, kCall);
  EXPECT_FALSE(t.host.hourglass);
}

TEST(ReadBack, ReadsTheClipboardWithoutTheIde) {
  struct Case {
    const char* name;
    bool ideRunning;
    int directPaste;
  };
  for (const Case c : {Case{"direct paste on, no IDE", false, 1}, Case{"direct paste off", true, 0}}) {
    SCOPED_TRACE(c.name);
    Rig t(c.ideRunning);
    t.settings.DirectPaste = static_cast<std::int16_t>(c.directPaste);
    t.selection = "MsgBox \"not this one\"";
    t.clipboard.text = kCall;
    t.command.Run();
    ASSERT_TRUE(t.loaded);
    EXPECT_EQ(*t.loaded, DeleteQuestion());
    EXPECT_TRUE(t.keys.sent.empty());
    EXPECT_TRUE(t.windows.activationsAsked.empty());
    EXPECT_TRUE(t.messages.boxes.empty());
  }
}

TEST(ReadBack, WhatCannotBeReadIsToldAndNothingLoads) {
  struct Case {
    const char* name;
    std::string clipboard;
    std::string message;
  };
  const Case cases[] = {
      {"empty clipboard", "", kMsgReadBackEmptyClipboard},
      {"help button", "MsgBox \"x\", vbMsgBoxHelpButton",
       "Can't read this MsgBox call back into the designer:\r\n\r\n"
       "The buttons argument of the MsgBox call on line 1 holds a flag outside the designer's "
       "choices: vbMsgBoxHelpButton (16384).\r\n\r\nThe design is as it was."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig t(false);
    t.clipboard.text = c.clipboard;
    t.command.Run();
    t.ExpectOnlyWarning(c.message);
  }
}

TEST(ReadBack, AMinimizedIdeIsToldNotReadAround) {
  Rig t;
  t.windows.windows.back().minimized = true;
  t.clipboard.text = kCall;
  t.command.Run();
  t.ExpectOnlyWarning(kMsgReadBackNoIde);
  EXPECT_TRUE(t.keys.sent.empty());
}

TEST(ReadBack, AnIdeDialogInTheWayOrTakingTheFocusStopsTheCopy) {
  const std::string findInFront =
      "Visual Basic shows a dialog (\"Find\"). Close it, put the caret in the code and try again.";
  {
    SCOPED_TRACE("the dialog was active last");
    Rig t;
    t.windows.AddDialog(7, "Find", kIde);
    t.windows.Activate(kMain);
    t.clipboard.text = kCall;
    t.command.Run();
    t.ExpectOnlyWarning(findInFront);
    EXPECT_TRUE(t.keys.sent.empty());
    EXPECT_TRUE(t.windows.activationsAsked.empty());
    EXPECT_EQ(t.clipboard.text, kCall);
  }
  for (bool dialog : {true, false}) {
    SCOPED_TRACE(dialog ? "the IDE's dialog takes the focus" : "another window takes the focus");
    Rig t;
    t.clipboard.text = kCall;
    t.host.onProcess = [&t, dialog] {
      if (dialog) {
        t.windows.AddDialog(7, "Find", kIde);
      } else {
        t.windows.Activate(kMain);
      }
    };
    t.command.Run();
    t.ExpectOnlyWarning(dialog ? findInFront : std::string(kMsgReadBackFocusLost));
    EXPECT_TRUE(t.keys.sent.empty());
    EXPECT_EQ(t.clipboard.text, kCall);
  }
}

}  // namespace
}  // namespace alertwell
