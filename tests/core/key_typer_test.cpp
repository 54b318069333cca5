#include "delivery/KeyTyper.h"

#include <gtest/gtest.h>

#include <functional>

#include "delivery/TypingTimes.h"
#include "fakes/FakeDelivery.h"

namespace alertwell {
namespace {

using testing::FakeDesktopWatch;
using testing::FakeKeyboard;
using testing::FakeWindowSystem;
using Typed = std::vector<std::string>;

constexpr WindowHandle kIde = 2;

struct Typer {
  Typer() {
    windows.Add(kIde, "Microsoft Visual Basic");
    windows.foreground = kIde;
    watch.Start();
  }
  // The IDE opens its menu at Alt+`letter` and closes it at the next key,
  // unless that item is disabled.
  void MenuOn(const std::string& letter, bool itemDisabled = false) {
    keyboard.onPress = [this, letter, itemDisabled](const std::string& key) {
      if (key == letter && !watch.state.menuOpen) {
        watch.state.menuOpen = true;
        ++watch.state.menusOpened;
      } else if (watch.state.menuOpen && key != "Alt" && !itemDisabled) {
        watch.state.menuOpen = false;
      }
    };
  }
  FakeKeyboard keyboard;
  FakeWindowSystem windows;
  FakeDesktopWatch watch;
  KeyTyper typer{keyboard, windows, watch};
};

TEST(KeyTyper, TypesChordsAndTellsWhatTheMenuDid) {
  const Typed copyLineStart = {"+Shift", "+Home", "-Home", "-Shift", "+Alt", "+e",
                               "-e",     "-Alt",  "+c",    "-c"};
  {
    Typer t;
    t.MenuOn("e");
    const KeysOutcome outcome = t.typer.SendKeys(kIde, "+({HOME})%ec");
    EXPECT_EQ(t.keyboard.typed, copyLineStart);
    EXPECT_TRUE(outcome.menuOpened);
    EXPECT_FALSE(outcome.menuLeftOpen);
  }
  {
    SCOPED_TRACE("a string that ends with the Alt chord leaves its menu up at once");
    Typer t;
    t.MenuOn("e");
    const KeysOutcome outcome = t.typer.SendKeys(kIde, "%e");
    EXPECT_TRUE(outcome.menuOpened);
    EXPECT_FALSE(outcome.menuLeftOpen);
    EXPECT_LT(t.watch.Elapsed(), typing::kMenuClose);
  }
  {
    SCOPED_TRACE("the item is disabled");
    Typer t;
    t.MenuOn("e", /*itemDisabled=*/true);
    const KeysOutcome outcome = t.typer.SendKeys(kIde, "%ec");
    EXPECT_TRUE(outcome.menuLeftOpen);
    EXPECT_GE(t.watch.Elapsed(), typing::kMenuClose);
  }
  {
    SCOPED_TRACE("a busy IDE opens its menu late, and the letter waits for it");
    Typer t;
    t.keyboard.onPress = [&t](const std::string& key) {
      if (key == "e") {
        t.watch.After(std::chrono::milliseconds(2000), [&t] {
          t.watch.state.menuOpen = true;
          ++t.watch.state.menusOpened;
        });
      } else if (key == "p") {
        EXPECT_TRUE(t.watch.state.menuOpen) << "the letter went before the menu was up";
        t.watch.state.menuOpen = false;
      }
    };
    EXPECT_TRUE(t.typer.SendKeys(kIde, "%ep").menuOpened);
  }
  {
    SCOPED_TRACE("a slowed-down IDE closes its menu late, and that is no disabled item");
    Typer t;
    t.keyboard.onPress = [&t](const std::string& key) {
      if (key == "e") {
        t.watch.After(std::chrono::milliseconds(300), [&t] {
          t.watch.state.menuOpen = true;
          ++t.watch.state.menusOpened;
        });
      } else if (key == "c") {
        t.watch.After(std::chrono::milliseconds(600), [&t] { t.watch.state.menuOpen = false; });
      }
    };
    const KeysOutcome outcome = t.typer.SendKeys(kIde, "%ec");
    EXPECT_TRUE(outcome.menuOpened);
    EXPECT_FALSE(outcome.menuLeftOpen);
    EXPECT_GE(outcome.answerTime, std::chrono::milliseconds(300));
  }
  {
    SCOPED_TRACE("no menu comes: the wait has its bound, and the letter stays back");
    Typer t;
    const KeysOutcome outcome = t.typer.SendKeys(kIde, "%ep");
    EXPECT_EQ(t.keyboard.typed, (Typed{"+Alt", "+e", "-e", "-Alt"}));
    EXPECT_FALSE(outcome.menuOpened);
    EXPECT_GE(t.watch.Elapsed(), typing::kMenuOpen);
    EXPECT_LT(t.watch.Elapsed(), typing::kMenuOpen + std::chrono::milliseconds(500));
  }
}

TEST(KeyTyper, WaitsForTheUsersModifiersAndLeavesMenuModeAfterAlt) {
  struct Case {
    const char* held;
    int letsGoAfter;  // polls; 0: never
    Typed typed;      // empty: refused
  };
  const Case cases[] = {
      {"Control", 10, {"+x", "-x"}},
      {"Alt", 10, {"+Escape", "-Escape", "+x", "-x"}},
      {"Shift", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    Typer t;
    t.keyboard.userHolds = c.held;
    t.keyboard.userLetsGoAfter = c.letsGoAfter;
    if (c.typed.empty()) {
      EXPECT_THROW(t.typer.SendKeys(kIde, "x"), ModifierHeldError);
      EXPECT_GE(t.watch.Elapsed(), typing::kModifierRelease);
    } else {
      t.typer.SendKeys(kIde, "x");
    }
    EXPECT_EQ(t.keyboard.typed, c.typed);
  }
}

TEST(KeyTyper, CapsLockAndEveryKeyAreRestoredOnEveryPath) {
  {
    Typer t;
    t.keyboard.capsLock = true;
    t.typer.SendKeys(kIde, "ab");
    EXPECT_EQ(t.keyboard.typed, (Typed{"caps:off", "+a", "-a", "+b", "-b", "caps:on"}));
  }
  {
    SCOPED_TRACE("a key fails halfway");
    Typer t;
    t.keyboard.capsLock = true;
    t.keyboard.onPress = [](const std::string& key) {
      if (key == "e") throw DeliveryError(5, "gone");
    };
    EXPECT_THROW(t.typer.SendKeys(kIde, "%e"), DeliveryError);
    EXPECT_EQ(t.keyboard.typed, (Typed{"caps:off", "+Alt", "+e", "-e", "-Alt", "caps:on"}));
  }
}

TEST(KeyTyper, NothingGoesIntoAnInactiveWindowOrHalfway) {
  Typer t;
  EXPECT_THROW(t.typer.SendKeys(3, "a"), TargetLostError);
  EXPECT_THROW(t.typer.SendKeys(kIde, "a{NOSUCHKEY}"), DeliveryError);
  t.windows.foreground = 0;
  EXPECT_THROW(t.typer.SendKeys(kIde, "a"), TargetLostError);
  EXPECT_TRUE(t.keyboard.typed.empty());
}

TEST(KeyTyper, NoChordGoesOutOnceTheFocusHasLeftTheTarget) {
  struct Case {
    const char* name;
    std::function<void(Typer&)> arrange;
    Typed typed;
  };
  const Case cases[] = {
      {"the user clicks elsewhere while Shift+Home is carried out",
       [](Typer& t) {
         t.keyboard.onPress = [&t](const std::string& key) {
           if (key == "Home") t.windows.foreground = 3;
         };
       },
       {"+Shift", "+Home", "-Home", "-Shift"}},
      {"the IDE opens a dialog instead of its menu: the letter stays back",
       [](Typer& t) {
         t.windows.AddDialog(7, "Compile error", kIde, /*activeLast=*/false);
         t.keyboard.onPress = [&t](const std::string& key) {
           if (key == "e")
             t.watch.After(std::chrono::milliseconds(300), [&t] { t.windows.Activate(7); });
         };
       },
       {"+Shift", "+Home", "-Home", "-Shift", "+Alt", "+e", "-e", "-Alt"}},
      {"the user clicks into the code while the menu is up: the letter stays back",
       [](Typer& t) {
         t.keyboard.onPress = [&t](const std::string& key) {
           if (key != "e") return;
           t.watch.state.menuOpen = true;
           ++t.watch.state.menusOpened;
           t.watch.After(std::chrono::milliseconds(2), [&t] { t.watch.state.menuOpen = false; });
         };
       },
       {"+Shift", "+Home", "-Home", "-Shift", "+Alt", "+e", "-e", "-Alt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Typer t;
    c.arrange(t);
    EXPECT_THROW(t.typer.SendKeys(kIde, "+({HOME})%ec"), TargetLostError);
    EXPECT_EQ(t.keyboard.typed, c.typed);
    EXPECT_LT(t.watch.Elapsed(), typing::kMenuOpen);  // told at once, not after the menu's bound
  }
}

}  // namespace
}  // namespace alertwell
