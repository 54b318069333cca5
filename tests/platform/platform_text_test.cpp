// Parts of the X11 adapter that need no X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "delivery/KeystrokeNotation.h"
#include "platform/PlatformServices.h"
#include "platform/x11/X11KeyNames.h"
#include "platform/x11/X11Text.h"

namespace alertwell {
namespace {

TEST(WindowTitleText, InvalidUtf8IsRepairedAndValidTextKept) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"ascii", "Project1 - Microsoft Visual Basic", "Project1 - Microsoft Visual Basic"},
      {"valid multibyte", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"stray continuation", "a\x80z", "a\xEF\xBF\xBDz"},
      {"latin-1 byte", "Caf\xE9", "Caf\xEF\xBF\xBD"},
      {"truncated at end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(RepairUtf8(c.in), c.out) << c.name;
}

TEST(WindowTitleText, Latin1BecomesUtf8) {
  EXPECT_EQ(Latin1ToUtf8("Caf\xE9 \xFF\x7F"), "Caf\xC3\xA9 \xC3\xBF\x7F");
}

TEST(KeysymForKey, EveryNameOfTheNotationHasAKeysym) {
  for (std::string_view name : kKeyNames) EXPECT_NE(KeysymForKey(name), 0u) << name;
}

TEST(KeysymForKey, CharactersAndNames) {
  struct Case {
    std::string key;
    unsigned long keysym;
  };
  const Case cases[] = {
      {"e", XK_e},          {"E", XK_E},           {"+", XK_plus},      {"~", XK_asciitilde},
      {"{", XK_braceleft},  {" ", XK_space},       {"\xC3\xA9", XK_eacute},
      {"\xE2\x82\xAC", 0x010020ACUL},              {"\n", XK_Return},   {"\t", XK_Tab},
      {"Home", XK_Home},    {"PageUp", XK_Prior},  {"F1", XK_F1},       {"F16", XK_F16},
      {"F0", 0},            {"F01", 0},            {"Fx", 0},           {"home", 0},
      {"", 0},              {"ab", 0},             {"\x01", 0},         {"\xC3", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysymForKey(c.key), c.keysym) << c.key;
}

// Without a display the program still runs: nothing is found, no key is sent
// and the always-on-top request is refused, so the callers fall back.
TEST(CreatePlatformServices, WithoutADisplayEverythingDeclines) {
  const char* saved = std::getenv("DISPLAY");
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  for (const char* display : {static_cast<const char*>(nullptr), "", ":9999"}) {
    if (display) {
      setenv("DISPLAY", display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    PlatformServices services = CreatePlatformServices([](int) {});
    ASSERT_TRUE(services.windows && services.keys && services.sound && services.setTopmost);
    EXPECT_EQ(services.windows->FirstInBand(0), 0u);
    EXPECT_FALSE(services.windows->SetForeground(42));
    EXPECT_THROW(services.keys->SendKeys(42, "%ep"), TargetLostError);
    EXPECT_FALSE(services.setTopmost(42, true));
    services.sound->PlayAsync("/nonexistent/copy.wav");  // ignored, no throw
  }
  if (previous) setenv("DISPLAY", previous->c_str(), 1);
}

}  // namespace
}  // namespace alertwell
