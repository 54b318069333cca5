#include "delivery/IdeLocator.h"

#include <gtest/gtest.h>

#include "fakes/FakeDelivery.h"

namespace alertwell {
namespace {

using testing::FakeWindowSystem;

constexpr WindowHandle kMain = 1;

struct Win {
  WindowHandle handle;
  const char* title;
  bool visible = true;
  WindowHandle owner = 0;
  WindowHandle popup = 0;
};

struct Case {
  const char* name;
  std::vector<Win> zOrder;  // top first
  WindowHandle activated;   // 0: none found
  WindowHandle dialog = 0;  // the IDE's dialog that keeps the keys from the code
};

TEST(SetFocusToVB, WalksTheZOrderAndActivatesTheFirstMatch) {
  // The text ends beyond the 50th character.
  const std::string longTitle = "AccountsReceivableReporting2 - Microsoft Visual Basic [design]";
  const Case cases[] = {
      {"no IDE", {{kMain, "Alertwell"}, {2, "Terminal"}, {3, "Visual Basic"}}, 0},
      {"text at the start", {{kMain, "Alertwell"}, {2, "Microsoft Visual Basic [run]"}}, 2},
      {"text in the middle", {{2, "Project1 - Microsoft Visual Basic [design]"}}, 2},
      {"text at the end",
       {{kMain, "Alertwell"}, {2, "x"}, {3, "Project1 - Microsoft Visual Basic"}},
       3},
      {"title not valid UTF-8", {{2, "\xFF\xC3 - Microsoft Visual Basic [design] \xE2\x82"}}, 2},
      {"lower case", {{2, "project1 - microsoft visual basic [design]"}}, 0},
      {"whole long title searched", {{2, longTitle.c_str()}}, 2},
      {"invisible skipped",
       {{2, "Microsoft Visual Basic", false}, {3, "Microsoft Visual Basic"}},
       3},
      {"owned skipped", {{2, "Microsoft Visual Basic", true, 3}, {3, "Microsoft Visual Basic"}}, 3},
      {"only owned and invisible",
       {{2, "Microsoft Visual Basic", false}, {3, "Microsoft Visual Basic", true, 2}},
       0},
      {"higher window of another program wins",
       {{kMain, "Alertwell"},
        {5, "Notes on Microsoft Visual Basic"},
        {2, "Project1 - Microsoft Visual Basic [design]"}},
       5},
      {"the IDE's dialog was active last: nothing is activated",
       {{7, "Microsoft Visual Basic", true, 2},
        {2, "Project1 - Microsoft Visual Basic [design]", true, 0, 7}},
       0,
       7},
      {"a dialog open, but the code window was active last",
       {{7, "Find", true, 2}, {2, "Project1 - Microsoft Visual Basic [design]"}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindowSystem windows;
    for (const Win& w : c.zOrder) windows.Add(w.handle, w.title, w.visible, w.owner).popup = w.popup;
    WindowHandle activated = 99;
    WindowHandle dialog = 99;
    const IdeFocus expected = c.activated != 0 ? IdeFocus::Activated
                              : c.dialog != 0  ? IdeFocus::DialogInFront
                                               : IdeFocus::NotFound;
    EXPECT_EQ(FocusIde(windows, kMain, &activated, &dialog), expected);
    EXPECT_EQ(activated, c.activated);
    EXPECT_EQ(dialog, c.dialog);
    if (c.activated == 0) {
      EXPECT_TRUE(windows.activationsAsked.empty());
    } else {
      EXPECT_EQ(windows.activationsAsked, std::vector<WindowHandle>{c.activated});
    }
    // Titles of invisible or owned windows are never even read.
    for (WindowHandle read : windows.titlesRead) {
      EXPECT_TRUE(windows.IsVisible(read) && windows.Owner(read) == 0) << read;
    }
  }
}

TEST(SetFocusToVB, AModalDialogThatTakesTheActivationIsTold) {
  // The IDE's window was active last, but a modal box it opened since
  // (no activation seen) takes the activation when the IDE is activated.
  FakeWindowSystem windows;
  windows.Add(kMain, "Alertwell");
  windows.Add(2, "Project1 - Microsoft Visual Basic [design]").handsOn = 7;
  windows.AddDialog(7, "Microsoft Visual Basic", 2, /*activeLast=*/false);
  WindowHandle activated = 99;
  WindowHandle dialog = 0;
  EXPECT_EQ(FocusIde(windows, kMain, &activated, &dialog), IdeFocus::DialogInFront);
  EXPECT_EQ(activated, 0u);
  EXPECT_EQ(dialog, 7u);
}

TEST(SetFocusToVB, StartsAtTheTopOfTheMainWindowsBand) {
  FakeWindowSystem windows;
  windows.Add(9, "Microsoft Visual Basic");  // in the other band
  windows.Add(kMain, "Alertwell");
  windows.Add(2, "Project1 - Microsoft Visual Basic [design]");
  windows.firstOverride = kMain;
  WindowHandle activated = 0;
  EXPECT_TRUE(SetFocusToVB(windows, kMain, &activated));
  EXPECT_EQ(windows.firstInBandAsked, kMain);
  EXPECT_EQ(activated, 2u);
}

TEST(SetFocusToVB, RefusedActivationIsFalseAndToldApartFromNoIde) {
  FakeWindowSystem windows;
  windows.Add(2, "Microsoft Visual Basic");
  windows.acceptActivation = false;
  WindowHandle activated = 99;
  EXPECT_EQ(FocusIde(windows, kMain, &activated), IdeFocus::Refused);
  EXPECT_EQ(activated, 0u);
  EXPECT_FALSE(SetFocusToVB(windows, kMain, &activated));
  EXPECT_EQ(activated, 0u);
  EXPECT_EQ(windows.activationsAsked.size(), 2u);
  windows.acceptActivation = true;
  EXPECT_TRUE(SetFocusToVB(windows, kMain, &activated));
  EXPECT_EQ(activated, 2u);
}

TEST(SetFocusToVB, AChangingWindowListCannotHoldTheWalk) {
  {
    SCOPED_TRACE("the list leads back to a window already seen");
    FakeWindowSystem windows;
    windows.Add(kMain, "Alertwell");
    windows.Add(2, "Terminal");
    windows.Add(3, "Editor");
    windows.nextOverride[3] = kMain;
    EXPECT_FALSE(SetFocusToVB(windows, kMain));
    EXPECT_LE(windows.nextCalls, 3);
  }
  {
    SCOPED_TRACE("new windows keep appearing below");
    FakeWindowSystem windows;
    windows.Add(kMain, "Alertwell");
    windows.onNext = [&](WindowHandle h) { windows.Add(h + 1, "Popup"); };
    EXPECT_FALSE(SetFocusToVB(windows, kMain));
    EXPECT_LE(static_cast<std::size_t>(windows.nextCalls), kMaxWindowWalk);
  }
  {
    SCOPED_TRACE("windows vanish during the walk");
    FakeWindowSystem windows;
    windows.Add(kMain, "Alertwell");
    windows.Add(2, "Microsoft Visual Basic");
    windows.Add(3, "Project1 - Microsoft Visual Basic [design]");
    // Window 2 closes while we are past the main window; the adapter then
    // reports it as invisible with no title.
    windows.onNext = [&](WindowHandle h) {
      if (h == kMain) windows.windows.erase(windows.windows.begin() + 1);
    };
    windows.nextOverride[kMain] = 2;
    windows.nextOverride[2] = 3;
    WindowHandle activated = 0;
    EXPECT_TRUE(SetFocusToVB(windows, kMain, &activated));
    EXPECT_EQ(activated, 3u);
  }
}

}  // namespace
}  // namespace alertwell
