#include "delivery/DeliveryCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <utility>

#include "codegen/CodeGenerator.h"
#include "delivery/TypingTimes.h"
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
using testing::FakeSoundPlayer;
using testing::FakeWindowSystem;

constexpr WindowHandle kIde = 2;
// Names in the program's folder are joined with the system's separator.
#ifdef _WIN32
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif
const std::string kShippedSound = "/opt/aw" + kSep + "copy.wav";

const std::string kExpectedNotActiveOnCopy =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n2) It's minimized\r\n\r\n"
    "Generated code waits you in clipboard :-)";
const std::string kExpectedNotActiveOnComment =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment isn't running\r\n2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";
const std::string kExpectedNotActiveOnUncomment =
    "Can't activate Visual Basic due to one of the following reasons:\r\n\r\n"
    "1) Visual Basic development environment is NOT running\r\n2) It's minimized\r\n\r\n"
    "Correct the problem and try again.";

const std::string kExpectedFocusLostOnCopy =
    "Another window or a click took the focus while keys went to Visual Basic, so no more "
    "keys were sent to it. "
    "The line is as it was.\r\n\r\nGenerated code waits you in clipboard :-)";
const std::string kExpectedFocusLostOnLines =
    "Another window or a click took the focus while keys went to Visual Basic, so no more "
    "keys were sent to it. "
    "The lines are as they were.";
const std::string kExpectedChangedLinesWait = "\r\n\r\nThe changed lines wait you in clipboard.";
std::string ExpectedDialogText(const std::string& title, const std::string& tail = "") {
  return "Visual Basic shows a dialog (\"" + title +
         "\"). Close it, put the caret in the code and try again." +
         (tail.empty() ? "" : "\r\n\r\n" + tail);
}
const std::string kCodeWaits = "Generated code waits you in clipboard :-)";

const std::string kRefused =
    "\r\n\r\nVisual Basic is running, but the desktop refused to bring its window to the front.";

std::string ExpectedInternalError(int number, const std::string& description) {
  return "This action raised an internal error. Please check the code pasted to your project."
         "\r\n\r\nError number: " +
         std::to_string(number) + "\r\nDescription: " + description;
}

// The main window, the IDE's window and an IDE that answers its Edit menu
// as a Win32 editor under Wine does: Copy and Paste stay open when they are
// disabled, Wine's clipboard bridge asks for the formats of every text we
// put on the clipboard, and the IDE fetches the text when it pastes.
struct Rig {
  Rig() {
    windows.Add(1, "Alertwell");
    windows.Add(kIde, "Project1 - Microsoft Visual Basic [design]").win32 = true;
    design.caption = "Hello";
    clipboard.onSet = [this](const std::string&) {
      if (ide.bridge) ++watch.state.targetsAsked;
    };
    keys.onKeys = [this](WindowHandle, std::string_view k) { return Answer(k); };
  }

  KeysOutcome Answer(std::string_view k) {
    const KeysOutcome menuClosed{true, false, ide.answerTime};
    const KeysOutcome menuLeftOpen{true, true, ide.answerTime};
    if (k == kKeysCopyLineStart || k == kKeysCopy) {
      ++watch.state.menusOpened;
      const std::string what = k == kKeysCopy ? ide.selection : ide.beforeCaret;
      ide.selected = !what.empty();
      if (what.empty()) {
        if (!ide.disablesEmptyCopy) return menuClosed;
        ide.menuOpen = true;
        return menuLeftOpen;
      }
      ide.pendingCopy = what;
      if (ide.copyDelay.count() == 0) {
        LandCopy();
      } else {
        watch.After(ide.copyDelay, [this] { LandCopy(); });
      }
      return menuClosed;
    }
    if (k == kKeysSelectLineStart) ide.selected = !Line().empty();
    if (k == "%e") {
      // Its Edit menu opens once it is done with what it was doing.
      LandCopy();
      ++watch.state.menusOpened;
      ide.menuOpen = true;
      return {true, false, ide.answerTime};
    }
    if (k == "{ESC}{ESC}") ide.menuOpen = false;
    if (k == kKeysPaste) {
      ++watch.state.menusOpened;
      if (ide.pasteDisabled > 0) {
        --ide.pasteDisabled;
        ide.menuOpen = true;
        return menuLeftOpen;
      }
      // An editor carries out its keys in turn: a slow copy ends before its
      // Paste, which then pastes that copy.
      const bool ownCopy = !ide.pendingCopy.empty();
      if (ownCopy) LandCopy();
      if (ide.fetches || ownCopy) {
        if (!ownCopy) ++watch.state.textAsked;
        ide.pasted = clipboard.text;
        Line() = (ide.selected ? "" : Line()) + clipboard.text;
        ide.selected = false;
        ++ide.pastes;
      }
      return menuClosed;
    }
    if (k == kKeysCloseMenu) ide.menuOpen = false;
    return {};
  }
  void LandCopy() {
    if (ide.pendingCopy.empty()) return;
    clipboard.PutForeign(std::exchange(ide.pendingCopy, ""));
  }
  // What stands in front of the caret in the IDE's line.
  std::string& Line() {
    if (!ide.line) ide.line = ide.beforeCaret;
    return *ide.line;
  }

  // What the stand-in generator makes of the design and the indentation.
  static std::string Code(int baseTabs) { return "MsgBox Hello tabs=" + std::to_string(baseTabs); }

  bool Sent(const std::string& k) const { return SentCount(k) > 0; }
  std::ptrdiff_t SentCount(const std::string& k) const {
    return std::count_if(keys.sent.begin(), keys.sent.end(), [&](auto& s) { return s.keys == k; });
  }
  void ExpectOnlyBox(const std::string& text, int style = MsgStyle::Exclamation) {
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, text);
    EXPECT_EQ(messages.boxes[0].style, style);
    EXPECT_EQ(messages.boxes[0].title, "Alertwell");
    EXPECT_TRUE(messages.boxes[0].beepedBefore);
  }

  struct Ide {
    std::string beforeCaret;
    std::string selection;
    bool selected = false;
    std::string pasted;
    int pastes = 0;
    bool menuOpen = false;
    bool disablesEmptyCopy = true;            // false: the menu closes, nothing is copied
    std::chrono::milliseconds copyDelay{0};   // the copy lands this long after the menu closed
    int pasteDisabled = 0;                    // Paste is disabled this many times first
    bool fetches = true;                      // Paste fetches our text
    bool bridge = true;                       // something asks for our formats at once
    std::chrono::milliseconds answerTime{0};  // how long its menus take to open
    std::string pendingCopy;                  // copied, not yet on the clipboard
    std::optional<std::string> line;          // in front of the caret, once changed
  } ide;

  EventLog log;
  GeneratorSettings settings;
  FakeWindowSystem windows{&log};
  FakeKeystrokeSender keys{&windows, &log};
  FakeDesktopWatch watch;
  FakeClipboard clipboard{&log, &watch};
  FakeSoundPlayer sound{&log};
  FakeMessageService messages;
  FakeDeliveryHost host{&log};
  MessageBoxDesign design;
  int generations = 0;
  std::function<std::string(const GeneratorSettings&)> generator = [](const GeneratorSettings& s) {
    return Code(s.BaseTabs);
  };
  DeliveryCommands commands{settings, windows, keys, clipboard, watch, sound, messages, host,
                            "/opt/aw", [this] { return design; },
                            [this](const MessageBoxDesign& d, const GeneratorSettings& s) {
                              ++generations;
                              EXPECT_EQ(d, design);
                              return generator(s);
                            }};
};

struct LinesCase {
  const char* name;
  bool comment;
  const std::string& noIde;
};
const LinesCase kLineCommands[] = {{"comment", true, kExpectedNotActiveOnComment}, {"uncomment", false, kExpectedNotActiveOnUncomment}};

void RunLines(DeliveryCommands& commands, const LinesCase& c, int value) {
  if (c.comment) commands.CommentLines(value);
  else commands.UncommentLines(value);
}

class Delivery : public ::testing::Test, public Rig {};

TEST_F(Delivery, DirectPasteCopiesTheLineStartThenPastesTheCodeOverIt) {
  ide.beforeCaret = "        ";
  commands.CopyCode();

  const EventLog expected = {
      "host:hourglass", "activate:2", "host:process", "clip:set:", "keys:+({HOME})%ec",
      // our code goes on the clipboard only after the IDE's copy has landed
      "clip:foreign:        ", "clip:set:" + Rig::Code(2), "keys:%ep", "sound:" + kShippedSound,
      "host:pointer"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_EQ(clipboard.text, Rig::Code(2));
  EXPECT_EQ(commands.generatedCode, Rig::Code(2));
  EXPECT_EQ(settings.BaseTabs, 2);
  EXPECT_EQ(settings.WindowZ, 1);
  for (auto& s : keys.sent) EXPECT_EQ(s.target, kIde);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(messages.beeps, 0);
  EXPECT_EQ(host.minimized, 0);
  EXPECT_EQ(watch.starts, 1);
  EXPECT_EQ(watch.stops, 1);
}

TEST_F(Delivery, IndentIsMeasuredInTabStops) {
  struct Case {
    std::string cut;
    std::int16_t width;
    int tabs;
  };
  const Case cases[] = {
      {std::string(8, ' '), 4, 2}, {std::string(7, ' '), 4, 2}, {std::string(6, ' '), 4, 2},
      {std::string(5, ' '), 4, 1}, {" ", 4, 0},
      {"", 1, 2},                  {"", 2, 1},                  {"", 3, 0},
      {"x = 1: ", 3, 3},           {"\t\t", 4, 1},
      // characters, not bytes: six two-byte letters
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line start '" + c.cut + "' width " + std::to_string(c.width));
    log.clear();
    keys.sent.clear();
    ide = {};
    ide.beforeCaret = c.cut;
    settings.TabsWidth = c.width;
    settings.BaseTabs = 7;
    commands.CopyCode();
    EXPECT_EQ(settings.BaseTabs, c.tabs);
    EXPECT_EQ(ide.pasted, Rig::Code(c.tabs));
    EXPECT_FALSE(ide.menuOpen);
    EXPECT_EQ(Sent(kKeysCloseMenu), c.cut.empty());  // a disabled Copy leaves the menu open
    EXPECT_TRUE(messages.boxes.empty());
  }
}

TEST_F(Delivery, NothingToCopyIsToldWithoutWaitingForACopy) {
  struct Case {
    const char* name;
    bool disabled;
    bool win32;
    std::chrono::milliseconds within;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"Copy disabled", true, true, milliseconds(1000)},
      {"a Win32 editor's Copy closes the menu, copies nothing", false, true, milliseconds(1000)},
      {"a GTK editor's Copy closes the menu, copies nothing", false, false, milliseconds(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.ide.disablesEmptyCopy = c.disabled;
    t.ide.bridge = c.win32;
    t.windows.windows.back().win32 = c.win32;
    t.settings.TabsWidth = 4;
    t.commands.CopyCode();
    EXPECT_EQ(t.ide.pasted, Rig::Code(0));
    EXPECT_TRUE(t.messages.boxes.empty());
    EXPECT_LT(t.watch.Elapsed(), c.within);
  }
}

// On Windows no bridge asks for our text's formats before the IDE fetches
// it: a paste waits for no such question there.
TEST_F(Delivery, APasteWaitsForTheFormatsQuestionOnlyWhereOneIsAsked) {
  auto pasteTime = [](bool askedFirst) {
    Rig t;
    t.ide.bridge = false;
    t.watch.state.targetsAskedFirst = askedFirst;
    t.ide.beforeCaret = "\t";
    t.settings.TabsWidth = 4;
    t.commands.CopyCode();
    EXPECT_EQ(t.ide.pasted, Rig::Code(0));
    EXPECT_TRUE(t.messages.boxes.empty());
    return t.watch.Elapsed();
  };
  const auto withQuestion = pasteTime(true);
  const auto without = pasteTime(false);
  EXPECT_GE(withQuestion - without, typing::kTargetsAsked - typing::kPoll);
}

TEST_F(Delivery, PasteIsConfirmedOrReported) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> arrange;
    long pasteKeys;
    long escapes;
    const std::string* message;  // null: none
    bool pasted;
  };
  const std::string notTaken = kMsgCopyNotTaken;
  const std::string takenAway = kMsgCopyTakenAway;
  const Case cases[] = {
      // Wine offers Paste only once its bridge has seen our clipboard.
      {"paste disabled once", [](Rig& t) { t.ide.pasteDisabled = 1; }, 2, 1, nullptr, true},
      {"paste disabled twice", [](Rig& t) { t.ide.pasteDisabled = 2; }, 2, 2, &notTaken, false},
      // The menu closed but nothing fetched the code: a second Paste could
      // paste it twice once the IDE catches up.
      {"never fetched", [](Rig& t) { t.ide.fetches = false; }, 1, 0, &notTaken, false},
      {"taken away after Paste",
       [](Rig& t) {
         t.ide.fetches = false;
         t.keys.onKeys = [&t](WindowHandle, std::string_view k) {
           KeysOutcome outcome = t.Answer(k);
           if (k == kKeysPaste) t.clipboard.PutForeign("someone else");
           return outcome;
         };
       },
       1, 0, &takenAway, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.ide.beforeCaret = "    ";
    c.arrange(t);
    t.commands.CopyCode();
    EXPECT_EQ(t.SentCount(kKeysPaste), c.pasteKeys);
    EXPECT_EQ(t.SentCount(kKeysCloseMenu), c.escapes);
    EXPECT_EQ(t.ide.pasted, c.pasted ? Rig::Code(1) : "");
    if (c.message) {
      t.ExpectOnlyBox(*c.message);
    } else {
      EXPECT_TRUE(t.messages.boxes.empty());
    }
    EXPECT_FALSE(t.ide.menuOpen);
    // The code waits on the clipboard whatever happened, at the measured indent.
    EXPECT_EQ(t.clipboard.text, Rig::Code(1));
    EXPECT_EQ(t.settings.BaseTabs, 1);
  }
}

TEST_F(Delivery, ClipboardTakenBeforeThePasteIsTakenBack) {
  ide.beforeCaret = "    ";
  ide.bridge = false;
  int sets = 0;
  clipboard.onSet = [&](const std::string& text) {
    if (text == Rig::Code(1) && ++sets == 1) watch.After(std::chrono::milliseconds(10), [&] {
      clipboard.PutForeign("another program's text");
    });
  };
  commands.CopyCode();
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(ide.pasted, Rig::Code(1));
  EXPECT_EQ(settings.BaseTabs, 1);  // another program's text is no copy of the IDE's
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, ASlowedDownEditorsCopyIsWaitedForAsLongAsItsMenuTook) {
  // An editor that may copy nothing, on a loaded machine: its menu took
  // 200 ms to open, its copy comes 500 ms after the menu closed.
  ide.beforeCaret = "        ";
  ide.disablesEmptyCopy = false;
  ide.bridge = false;
  windows.windows.back().win32 = false;
  ide.answerTime = std::chrono::milliseconds(200);
  ide.copyDelay = std::chrono::milliseconds(500);
  commands.CopyCode();
  EXPECT_EQ(settings.BaseTabs, 2);
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_EQ(ide.pastes, 1);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, AnIdeThatDoesNotAnswerGetsNoMoreKeys) {
  // Its Edit menu never opens: a Paste would only queue up behind the Copy.
  ide.beforeCaret = "        ";
  keys.onKeys = [this](WindowHandle, std::string_view) { return KeysOutcome{}; };
  commands.CopyCode();
  ExpectOnlyBox(kMsgCopyNoAnswer);
  EXPECT_FALSE(Sent(kKeysPaste));
  EXPECT_EQ(clipboard.text, Rig::Code(1));
  EXPECT_EQ(settings.WindowZ, 1);
  for (const LinesCase& c : kLineCommands) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.ide.selection = "x\r\n";
    t.keys.onKeys = [](WindowHandle, std::string_view) { return KeysOutcome{}; };
    RunLines(t.commands, c, 1);
    t.ExpectOnlyBox(kMsgLinesNoAnswer);
    EXPECT_FALSE(t.Sent(kKeysPaste));
  }
}

TEST_F(Delivery, AWin32IdesCopyThatLandsAfterTheQuietStillSetsTheIndent) {
  // Wine's bridge, busy with the IDE's copy, neither mirrors our code nor
  // lets it be pasted; it takes the clipboard with the copy instead.
  ide.beforeCaret = "        ";
  ide.disablesEmptyCopy = false;
  ide.bridge = false;
  ide.copyDelay = std::chrono::milliseconds(300);
  commands.CopyCode();
  EXPECT_EQ(settings.BaseTabs, 2);
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_EQ(ide.pastes, 1);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, TheCopysTextIsReadAgainUntilTheReaderHasIt) {
  // The owner changed, but the clipboard reader still gives the empty text
  // for a moment (it learns of the new owner from its own event loop).
  ide.beforeCaret = "        ";
  keys.onKeys = [this](WindowHandle, std::string_view k) {
    if (k != kKeysCopyLineStart) return Answer(k);
    ++watch.state.menusOpened;
    clipboard.PutForeign("");
    watch.After(std::chrono::milliseconds(30), [this] { clipboard.text = ide.beforeCaret; });
    return KeysOutcome{true, false, {}};
  };
  commands.CopyCode();
  EXPECT_EQ(settings.BaseTabs, 2);
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, ACopyThatLandsWhileTheCodeIsMadeSetsTheIndent) {
  // The copy comes after the wait for it, before our code takes the clipboard.
  ide.beforeCaret = "        ";
  ide.disablesEmptyCopy = false;
  windows.windows.back().win32 = false;
  ide.copyDelay = std::chrono::hours(1);  // only the generator below brings it
  bool landed = false;
  generator = [&](const GeneratorSettings& s) {
    if (!landed) {
      landed = true;
      LandCopy();
    }
    return Rig::Code(s.BaseTabs);
  };
  commands.CopyCode();
  EXPECT_EQ(settings.BaseTabs, 2);
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, NotTakenSaysWhatIsSelected) {
  // Nothing in front of the caret: Copy had nothing to select.
  ide.fetches = false;
  commands.CopyCode();
  ExpectOnlyBox(kMsgCopyNotTakenAtCaret);
  EXPECT_EQ(clipboard.text, Rig::Code(0));
}

TEST_F(Delivery, ASlowIdesCopyIsPastedOverExactlyHoweverLateItLands) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    bool win32;
    milliseconds delay;
    int pastes;  // the IDE's own paste of a copy that came too late counts
  };
  const Case cases[] = {
      // Its Edit menu, opened again, tells when a Win32 IDE is done copying.
      {"a Win32 IDE", true, milliseconds(2000), 1},
      // An editor that tells nothing of it pastes its own copy over the line's
      // start: the start is selected again and the code pasted over it.
      {"another editor: the copy lands as it pastes", false, milliseconds(3000), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.windows.windows.back().win32 = c.win32;
    t.ide.beforeCaret = "        ";
    t.ide.copyDelay = c.delay;
    t.commands.CopyCode();
    EXPECT_EQ(t.Line(), Rig::Code(2));
    EXPECT_EQ(t.ide.pastes, c.pastes);
    EXPECT_EQ(t.settings.BaseTabs, 2);
    EXPECT_EQ(t.clipboard.text, Rig::Code(2));
    EXPECT_TRUE(t.messages.boxes.empty());
  }
}

TEST(IdeDialogs, ADialogActiveLastGetsNoKey) {
  struct Command {
    const char* name;
    std::function<void(Rig&)> run;
    std::string tail;       // below the message
    std::string clipboard;  // what waits there
  };
  const Command commands[] = {
      {"copy", [](Rig& t) { t.commands.CopyCode(); }, kCodeWaits, Rig::Code(1)},
      {"comment", [](Rig& t) { t.commands.CommentLines(1); }, "", ""},
      {"uncomment", [](Rig& t) { t.commands.UncommentLines(1); }, "", ""},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    for (const char* dialog : {"Find", "Microsoft Visual Basic"}) {
      SCOPED_TRACE(dialog);
      Rig t;
      t.ide.beforeCaret = "    ";
      t.ide.selection = "x\r\n";
      t.windows.AddDialog(7, dialog, kIde);
      t.windows.Activate(1);  // the user clicked our button
      c.run(t);
      t.ExpectOnlyBox(ExpectedDialogText(dialog, c.tail));
      EXPECT_TRUE(t.keys.sent.empty());
      EXPECT_TRUE(t.windows.activationsAsked.empty());
      EXPECT_EQ(t.clipboard.text, c.clipboard);
    }
  }
  {
    SCOPED_TRACE("a Find dialog open while the code window was active last");
    Rig t;
    t.ide.beforeCaret = "    ";
    t.windows.AddDialog(7, "Find", kIde, /*activeLast=*/false);
    t.windows.Activate(1);
    t.commands.CopyCode();
    EXPECT_EQ(t.Line(), Rig::Code(1));
    EXPECT_TRUE(t.messages.boxes.empty());
    for (auto& sent : t.keys.sent) EXPECT_EQ(sent.target, kIde);
  }
}

TEST(IdeDialogs, ADialogThatTakesTheFocusMidwayStopsTheKeys) {
  // The IDE shows a box of its own between Copy and Paste.
  for (const LinesCase* lines : {static_cast<const LinesCase*>(nullptr), &kLineCommands[0]}) {
    SCOPED_TRACE(lines ? "comment" : "copy");
    Rig t;
    t.ide.beforeCaret = "        ";
    t.ide.selection = "x\r\n";
    t.keys.onKeys = [&t](WindowHandle, std::string_view k) {
      KeysOutcome outcome = t.Answer(k);
      if (k == kKeysCopyLineStart || k == kKeysCopy) t.windows.AddDialog(8, "Run-time error", kIde);
      return outcome;
    };
    if (lines) {
      RunLines(t.commands, *lines, 1);
    } else {
      t.commands.CopyCode();
    }
    t.ExpectOnlyBox(
        lines ? ExpectedDialogText("Run-time error", "The changed lines wait you in clipboard.")
              : ExpectedDialogText("Run-time error", kCodeWaits));
    EXPECT_FALSE(t.Sent(kKeysPaste));
    EXPECT_EQ(t.clipboard.text, lines ? "' x\r\n" : Rig::Code(2));
  }
}

TEST_F(Delivery, AHeldModifierStopsBeforeAnyKey) {
  ide.beforeCaret = "        ";
  settings.BaseTabs = 3;
  keys.onKeys = [](WindowHandle, std::string_view) -> KeysOutcome { throw ModifierHeldError(); };
  commands.CopyCode();
  ExpectOnlyBox(kMsgCopyModifierHeld);
  EXPECT_EQ(settings.BaseTabs, 3);
  EXPECT_EQ(clipboard.text, Rig::Code(3));
  EXPECT_FALSE(Sent(kKeysPaste));
  EXPECT_EQ(settings.WindowZ, 1);
}

TEST_F(Delivery, WithoutClipboardSignalsTheTextIsWatched) {
  // A platform that tells nothing: the copy is read off the clipboard.
  watch.state = {};
  ide.beforeCaret = "        ";
  commands.CopyCode();
  EXPECT_EQ(ide.pasted, Rig::Code(2));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Delivery, NoMenuClosingKeysWhenTheIdeIsNoLongerActive) {
  // Nothing to copy, and meanwhile the user went to another window.
  keys.onKeys = [this](WindowHandle, std::string_view k) {
    KeysOutcome outcome = Answer(k);
    windows.foreground = 0;
    return outcome;
  };
  commands.CopyCode();
  EXPECT_FALSE(Sent(kKeysCloseMenu));
  EXPECT_EQ(std::count(log.begin(), log.end(), "keys-refused:{ESC}"), 0);
  ExpectOnlyBox(kExpectedFocusLostOnCopy);
  EXPECT_EQ(clipboard.text, Rig::Code(0));
}

TEST(CopyCode, CopyWithoutAnActiveIdeLeavesTheCodeOnTheClipboard) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> arrange;
    int baseTabs;  // after the command
  };
  const Case cases[] = {
      {"no IDE", [](Rig& t) { t.windows.windows.pop_back(); }, 1},
      {"activation refused", [](Rig& t) { t.windows.acceptActivation = false; }, 1},
      {"IDE minimized", [](Rig& t) { t.windows.windows.back().minimized = true; }, 1},
      {"focus lost before the copy", [](Rig& t) { t.host.onProcess = [&t] { t.windows.foreground = 0; }; }, 1},
      {"focus lost before the paste",
       [](Rig& t) {
         t.ide.beforeCaret = "    ";
         t.keys.onKeys = [&t](WindowHandle, std::string_view k) {
           KeysOutcome outcome = t.Answer(k);
           t.windows.foreground = 0;
           return outcome;
         };
       },
       1},
      {"platform failure while looking for the IDE",
       [](Rig& t) { t.windows.onNext = [](WindowHandle) { throw DeliveryError(5, "Invalid procedure call or argument"); }; },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.settings.MinOnCopy = 1;
    c.arrange(t);
    // The warning says the code waits on the clipboard: it must already.
    std::string onClipboardWhileWarned;
    t.messages.onShow = [&t, &onClipboardWhileWarned](const FakeMessageService::Box&) {
      onClipboardWhileWarned = t.clipboard.text;
    };
    t.commands.CopyCode();
    EXPECT_EQ(onClipboardWhileWarned, Rig::Code(c.baseTabs));
    EXPECT_EQ(t.clipboard.text, Rig::Code(c.baseTabs));
    EXPECT_EQ(t.settings.BaseTabs, c.baseTabs);
    EXPECT_EQ(t.generations, 1);
    EXPECT_TRUE(t.ide.pasted.empty());
    EXPECT_FALSE(t.Sent(kKeysPaste));
    if (c.name == std::string("IDE minimized")) {
      EXPECT_TRUE(t.windows.activationsAsked.empty());  // left as it is
      EXPECT_TRUE(t.keys.sent.empty());
    }
    ASSERT_FALSE(t.messages.boxes.empty());
    // A desktop that refuses to activate the IDE is said so below the reasons.
    const std::string name = c.name;
    EXPECT_EQ(t.messages.boxes.back().text,
              name == "activation refused"     ? kExpectedNotActiveOnCopy + kRefused
              : name.starts_with("focus lost") ? kExpectedFocusLostOnCopy
                                               : kExpectedNotActiveOnCopy);
    EXPECT_EQ(t.messages.boxes.back().style, MsgStyle::Exclamation);
    EXPECT_TRUE(t.messages.boxes.back().beepedBefore);
    // The rest of the command runs as usual.
    EXPECT_EQ(t.sound.played.size(), 1u);
    EXPECT_FALSE(t.host.hourglass);
    EXPECT_EQ(t.settings.WindowZ, 1);
    EXPECT_EQ(t.host.minimized, 1);
  }
}

TEST(CopyCode, ClipboardPathWhenDirectPasteIsOff) {
  for (std::int16_t option : {std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(option);
    Rig t;
    t.settings.DirectPaste = 0;
    t.settings.SoundOnCopy = option;
    t.settings.MinOnCopy = option;
    t.commands.CopyCode();
    EXPECT_TRUE(t.windows.activationsAsked.empty());
    EXPECT_TRUE(t.keys.sent.empty());
    EXPECT_EQ(t.clipboard.text, Rig::Code(1));
    EXPECT_TRUE(t.messages.boxes.empty());
    EXPECT_EQ(t.sound.played.size(), static_cast<std::size_t>(option));
    EXPECT_EQ(t.host.minimized, option);
    EXPECT_EQ(t.settings.WindowZ, 1);
    if (option) {
      EXPECT_EQ(t.log.back(), "host:minimize");
      EXPECT_EQ(t.log[t.log.size() - 2], "host:pointer");
    }
  }
}

TEST(CopyCode, BadTabWidthIsReportedAndTheCopyGoesOn) {
  for (std::int16_t width : {std::int16_t{0}, std::int16_t{-4}}) {
    SCOPED_TRACE(width);
    Rig t;
    t.ide.beforeCaret = "        ";
    t.settings.TabsWidth = width;
    t.settings.BaseTabs = 3;
    t.commands.CopyCode();
    t.ExpectOnlyBox(ExpectedInternalError(11, "Division by zero"));
    EXPECT_EQ(t.settings.BaseTabs, 3);
    EXPECT_EQ(t.ide.pasted, Rig::Code(3));
    EXPECT_EQ(t.clipboard.text, Rig::Code(3));
    EXPECT_EQ(t.settings.WindowZ, 1);
  }
}

TEST(CopyCode, EveryFailureIsReportedAndTheNextStepRuns) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    int number;
    std::string description;
  };
  const Case cases[] = {
      {"run-time error", [] { throw DeliveryError(6, "Overflow"); }, 6, "Overflow"},
      {"out of memory", [] { throw std::bad_alloc(); }, 7, "Out of memory"},
      {"other failure", [] { throw std::runtime_error("disk gone"); }, 51, "disk gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("in the code generator, direct paste");
      Rig t;
      t.ide.beforeCaret = "    ";
      t.commands.generatedCode = "previous";
      t.settings.MinOnCopy = 1;
      t.generator = [&](const GeneratorSettings&) -> std::string { c.fail(); return {}; };
      t.commands.CopyCode();
      t.ExpectOnlyBox(ExpectedInternalError(c.number, c.description));
      EXPECT_EQ(t.ide.pasted, "previous");  // "check the code pasted": the paste still happens
      EXPECT_EQ(t.sound.played.size(), 1u);
      EXPECT_FALSE(t.host.hourglass);
      EXPECT_EQ(t.settings.WindowZ, 1);
      EXPECT_EQ(t.host.minimized, 1);
    }
    {
      SCOPED_TRACE("in the copy keys");
      Rig t;
      t.ide.beforeCaret = "    ";
      t.keys.onKeys = [&](WindowHandle, std::string_view k) {
        if (k == kKeysCopyLineStart) c.fail();
        return t.Answer(k);
      };
      t.commands.CopyCode();
      t.ExpectOnlyBox(ExpectedInternalError(c.number, c.description));
      EXPECT_EQ(t.settings.BaseTabs, 0);  // nothing was copied
      EXPECT_EQ(t.ide.pasted, Rig::Code(0));
    }
  }
}

TEST(CopyCode, TheCounterCelebratesAtOneAndFiveHundred) {
  const std::string question =
      "We have a little jubilee here. This was 100th dialog box you copied with me.\n"
      "Do you have fun with me?";
  struct Case {
    std::int16_t before;
    std::int16_t after;
    int answer;         // 0: no anniversary
    const char* reply;
  };
  const Case cases[] = {
      {98, 99, 0, nullptr},
      {99, 100, IdYes, "Many thanks & smile! Send some mail too..."},
      {100, 101, 0, nullptr},
      {499, 500, IdNo, "Let me know why not :)"},
      {999, 1000, 0, nullptr},
      {32766, 32767, 0, nullptr},
      {32767, 32767, 0, nullptr},  // stays at its largest value
      {-3, -2, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Rig t;
    t.settings.DirectPaste = 0;
    t.settings.MinOnCopy = 1;
    t.settings.WindowZ = c.before;
    if (c.answer) t.messages.Script({c.answer});
    t.commands.CopyCode();
    EXPECT_EQ(t.settings.WindowZ, c.after);
    if (!c.answer) {
      EXPECT_TRUE(t.messages.boxes.empty());
      EXPECT_EQ(t.host.minimized, 1);
      continue;
    }
    ASSERT_EQ(t.messages.boxes.size(), 2u);
    std::string expectedQuestion = question;
    expectedQuestion.replace(expectedQuestion.find("100"), 3, std::to_string(c.after));
    EXPECT_EQ(t.messages.boxes[0].text, expectedQuestion);
    EXPECT_EQ(t.messages.boxes[0].style, MsgStyle::YesNo);
    EXPECT_EQ(t.messages.boxes[0].title, "Congratulations");
    EXPECT_TRUE(t.messages.boxes[0].beepedBefore);
    EXPECT_EQ(t.messages.boxes[1].text, c.reply);
    EXPECT_EQ(t.messages.boxes[1].style, MsgStyle::OkOnly);
    EXPECT_EQ(t.messages.boxes[1].title, "Alertwell");
    EXPECT_EQ(t.messages.beeps, 1);
    EXPECT_EQ(t.host.minimized, 0);  // not after the anniversary
  }
}

TEST_F(Delivery, CopySoundFileAndItsFailures) {
  struct Case {
    const char* wav;
    std::string path;
  };
  const Case cases[] = {
      {"copy.wav", kShippedSound},
      {"sounds/ding.wav", "/opt/aw" + kSep + "sounds/ding.wav"},
      {"C:\\Media\\ding.wav", "C:\\Media\\ding.wav"},
      {"d:ding.wav", "d:ding.wav"},
#ifndef _WIN32  // there only a drive letter makes a name absolute
      {"/usr/share/sounds/ding.wav", "/usr/share/sounds/ding.wav"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wav);
    EXPECT_EQ(CopySoundPath("/opt/aw", c.wav), c.path);
  }
  {
    // The shipped sound plays until the user puts one of their own beside the settings.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("aw-sound-" + std::to_string(::getpid()));
    fs::create_directories(root / "settings");
    fs::create_directories(root / "share");
    std::ofstream(root / "share" / "copy.wav") << "RIFF";
    const std::string settingsDir = (root / "settings").string();
    const std::string shareDir = (root / "share").string();
    EXPECT_EQ(CopySoundPath(settingsDir, "copy.wav", shareDir), shareDir + kSep + "copy.wav");
    std::ofstream(root / "settings" / "copy.wav") << "RIFF";
    EXPECT_EQ(CopySoundPath(settingsDir, "copy.wav", shareDir), settingsDir + kSep + "copy.wav");
    EXPECT_EQ(CopySoundPath(settingsDir, "other.wav", shareDir), settingsDir + kSep + "other.wav");
    fs::remove_all(root);
  }
  settings.DirectPaste = 0;
  settings.WavName = "d:ding.wav";
  sound.fail = true;
  commands.CopyCode();
  EXPECT_EQ(sound.played, std::vector<std::string>{"d:ding.wav"});
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(settings.WindowZ, 1);
}

TEST_F(Delivery, CopyUsesTheCodeGeneratorByDefault) {
  settings.DirectPaste = 0;
  design.message = "Save changes?";
  design.buttonSet = 3;
  DeliveryCommands real(settings, windows, keys, clipboard, watch, sound, messages, host,
                        "/opt/aw", [this] { return design; });
  real.CopyCode();
  EXPECT_EQ(clipboard.text, GenerateCode(design, settings));
  EXPECT_EQ(real.generatedCode, clipboard.text);
}

TEST(LineComments, CommentAndUncommentTables) {
  struct Case {
    const char* lines;
    const char* commented;
  };
  const Case comment[] = {
      {"a\r\nb\r\n", "' a\r\n' b\r\n"},
      {"x", "' x"},
      {"a\r\nb", "' a\r\n' b"},
      {"\tIf x Then\r\n\r\n", "' \tIf x Then\r\n' \r\n"},
      {"\n", "' \n"},
  };
  for (const Case& c : comment) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(CommentText(c.lines), c.commented);
    EXPECT_EQ(UncommentText(c.commented), c.lines);
  }
  const Case uncomment[] = {
      {"' a\r\n'b\r\n  ' c\r\n", "a\r\nb\r\n  ' c\r\n"},
      {"x = 1 ' set 'x'", "x = 1 ' set 'x'"},
      {"''x", "'x"},
      {"'  x", " x"},  // one blank only
      {"\t' x", "\t' x"},
      {"'", ""},
      {"a\n'\n'", "a\n\n"},
      {"' \xC3\xA9'\r\n", "\xC3\xA9'\r\n"},
  };
  for (const Case& c : uncomment) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(UncommentText(c.lines), c.commented);
  }
}

TEST(LineCommands, ReplaceTheSelection) {
  for (const LinesCase& c : kLineCommands) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.ide.selection = c.comment ? "a\r\nb\r\n" : "' a\r\n'b\r\n";
    const std::string replaced = c.comment ? "' a\r\n' b\r\n" : "a\r\nb\r\n";
    RunLines(t.commands, c, 1);
    const EventLog expected = {"clip:set:",         "activate:2",
                               "host:hourglass",    "host:process",
                               "clip:set:",         "keys:%ec",
                               "clip:foreign:" + t.ide.selection,
                               "sound:" + kShippedSound, "clip:set:" + replaced,
                               "keys:%ep",          "host:pointer"};
    EXPECT_EQ(t.log, expected);
    EXPECT_EQ(t.ide.pasted, replaced);
    EXPECT_EQ(t.clipboard.text, replaced);
    EXPECT_TRUE(t.messages.boxes.empty());
    EXPECT_EQ(t.settings.WindowZ, 0);
  }
}

TEST(LineCommands, ActOnlyOnAPressedButton) {
  for (const LinesCase& c : kLineCommands) {
    SCOPED_TRACE(c.name);
    Rig t;
    t.clipboard.text = "kept";
    RunLines(t.commands, c, 0);
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(t.clipboard.text, "kept");
    EXPECT_EQ(t.messages.beeps, 0);
  }
}

TEST(LineCommands, WithoutTheIde) {
  for (const LinesCase& c : kLineCommands) {
    for (bool refused : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (refused ? ", activation refused" : ", no IDE"));
      Rig t;
      t.clipboard.text = "old content";
      if (refused) t.windows.acceptActivation = false;
      else t.windows.windows.pop_back();
      RunLines(t.commands, c, 1);
      t.ExpectOnlyBox(refused ? c.noIde + kRefused : c.noIde);
      EXPECT_EQ(t.clipboard.text, "");  // emptied all the same
      EXPECT_TRUE(t.keys.sent.empty());
      EXPECT_FALSE(t.host.hourglass);
      EXPECT_TRUE(t.sound.played.empty());
    }
  }
}

TEST(LineCommands, WithNothingSelected) {
  for (const LinesCase& c : kLineCommands) {
    SCOPED_TRACE(c.name);
    Rig t;
    RunLines(t.commands, c, 1);
    EXPECT_EQ(t.messages.beeps, 1);
    EXPECT_TRUE(t.messages.boxes.empty());
    EXPECT_EQ(t.clipboard.text, "");
    EXPECT_FALSE(t.Sent(kKeysPaste));
    EXPECT_FALSE(t.ide.menuOpen);  // closed with Escape
    EXPECT_FALSE(t.host.hourglass);
    EXPECT_TRUE(t.sound.played.empty());
  }
}

TEST(LineCommands, StopWhenTheIdeLosesTheFocus) {
  for (const LinesCase& c : kLineCommands) {
    for (bool beforePaste : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (beforePaste ? ", before the paste" : ", before the copy"));
      Rig t;
      t.ide.selection = "x\r\n";
      if (beforePaste) {
        t.keys.onKeys = [&t](WindowHandle, std::string_view k) {
          KeysOutcome outcome = t.Answer(k);
          t.windows.foreground = 0;
          return outcome;
        };
      } else {
        t.host.onProcess = [&t] { t.windows.foreground = 0; };
      }
      RunLines(t.commands, c, 1);
      t.ExpectOnlyBox(kExpectedFocusLostOnLines + (beforePaste ? kExpectedChangedLinesWait : ""));
      EXPECT_TRUE(t.ide.pasted.empty());
      EXPECT_FALSE(t.host.hourglass);
      EXPECT_EQ(t.clipboard.text, beforePaste ? (c.comment ? "' x\r\n" : "x\r\n") : "");
    }
  }
}

TEST(LineCommands, PasteIsConfirmedOrReported) {
  for (const LinesCase& c : kLineCommands) {
    SCOPED_TRACE(c.name);
    {
      Rig t;
      t.ide.selection = "x\r\n";
      t.ide.pasteDisabled = 1;
      RunLines(t.commands, c, 1);
      EXPECT_EQ(t.ide.pasted, c.comment ? "' x\r\n" : "x\r\n");
      EXPECT_TRUE(t.messages.boxes.empty());
    }
    {
      Rig t;
      t.ide.selection = "x\r\n";
      t.ide.fetches = false;
      RunLines(t.commands, c, 1);
      t.ExpectOnlyBox(kMsgLinesNotTaken);
      EXPECT_EQ(t.clipboard.text, c.comment ? "' x\r\n" : "x\r\n");
      EXPECT_FALSE(t.host.hourglass);
    }
    {
      Rig t;
      t.ide.selection = "x\r\n";
      t.keys.onKeys = [](WindowHandle, std::string_view) -> KeysOutcome {
        throw ModifierHeldError();
      };
      RunLines(t.commands, c, 1);
      t.ExpectOnlyBox(kMsgLinesModifierHeld);
      EXPECT_FALSE(t.Sent(kKeysPaste));
    }
  }
}

}  // namespace
}  // namespace alertwell
