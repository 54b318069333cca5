#include "delivery/KeystrokeNotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "delivery/Platform.h"
#include "model/Text.h"

namespace alertwell {
namespace {

struct Parsed {
  const char* keys;
  const char* events;
};

// Every key is typed-as-itself or a published name, every press is released
// in reverse order, and nothing stays down at the end.
void ExpectWellFormed(const std::vector<KeyEvent>& events) {
  std::vector<std::string> down;
  for (const KeyEvent& event : events) {
    const bool named = std::find(kKeyNames.begin(), kKeyNames.end(), event.key) != kKeyNames.end();
    const bool character = !event.key.empty() && Utf8SequenceLength(event.key) == event.key.size();
    EXPECT_TRUE(named || character) << "unpublished key " << event.key;
    if (event.kind == KeyEvent::Press) {
      EXPECT_EQ(std::count(down.begin(), down.end(), event.key), 0) << event.key << " pressed twice";
      down.push_back(event.key);
    } else {
      ASSERT_FALSE(down.empty()) << "release of " << event.key << " without a press";
      EXPECT_EQ(down.back(), event.key);
      down.pop_back();
    }
  }
  EXPECT_TRUE(down.empty()) << "keys left down";
}

TEST(KeystrokeNotation, ParsesIntoPressesAndReleases) {
  const Parsed cases[] = {
      {"+({HOME})", "+Shift +Home -Home -Shift"},
      {"%et", "+Alt +e -e -Alt +t -t"},
      {"%ec", "+Alt +e -e -Alt +c -c"},
      {"%ep", "+Alt +e -e -Alt +p -p"},
      {"+({HOME})%et", "+Shift +Home -Home -Shift +Alt +e -e -Alt +t -t"},
      {"{ESC}", "+Escape -Escape"},
      {"", ""},
      {"^a", "+Control +a -a -Control"},
      {"+^%a", "+Shift +Control +Alt +a -a -Alt -Control -Shift"},
      {"+(ab)c", "+Shift +a -a +b -b -Shift +c -c"},
      {"+(a^(b)c)", "+Shift +a -a +Control +b -b -Control +c -c -Shift"},
      {"+(+a)", "+Shift +a -a -Shift"},
      {"%()x", "+x -x"},  // nothing to hold Alt over: no lone Alt
      {"+{h 0}", ""},
      {"{LEFT 3}", "+Left -Left +Left -Left +Left -Left"},
      {"+{RIGHT 2}", "+Shift +Right -Right +Right -Right -Shift"},
      {"{a 2}", "+a -a +a -a"},
      {"~", "+Enter -Enter"},
      {"{~}{+}{%}{^}", "+~ -~ ++ -+ +% -% +^ -^"},
      {"{(}{)}{{}{}}", "+( -( +) -) +{ -{ +} -}"},
      {"{home}{Home}", "+Home -Home +Home -Home"},
      {"{ENTER}{TAB}{DEL}{BS}{BKSP}{INS}", "+Enter -Enter +Tab -Tab +Delete -Delete "
                                           "+BackSpace -BackSpace +BackSpace -BackSpace "
                                           "+Insert -Insert"},
      {"{UP}{DOWN}{END}{PGUP}{PGDN}", "+Up -Up +Down -Down +End -End +PageUp -PageUp "
                                      "+PageDown -PageDown"},
      {"{F1}{F12}{F16}", "+F1 -F1 +F12 -F12 +F16 -F16"},
      {"E [", "+E -E +  -  +[ -["},
      {"\xC3\xA9{\xE2\x82\xAC}", "+\xC3\xA9 -\xC3\xA9 +\xE2\x82\xAC -\xE2\x82\xAC"},
  };
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.keys);
    std::vector<KeyEvent> events = ParseKeystrokes(c.keys);
    EXPECT_EQ(DescribeKeyEvents(events), c.events);
    ExpectWellFormed(events);
  }
}

TEST(KeystrokeNotation, MalformedInputIsAnInvalidCall) {
  const char* cases[] = {
      "{HOME",  "{",      "{}",      "a{",       "+(a",     "((a)",   "a)",     "+",
      "%e+",    "+)",     "(+)",     "}",        "{NOPE}",  "{F17}",  "{F0}",   "{HOME x}",
      "{LEFT 1001}",      "{a 99999}",           "\xFF",    "a\xC3",  "{\xC3}", "{ab}",
  };
  for (const char* keys : cases) {
    SCOPED_TRACE(keys);
    try {
      ParseKeystrokes(keys);
      ADD_FAILURE() << "accepted";
    } catch (const DeliveryError& e) {
      EXPECT_EQ(e.number(), kErrInvalidCall);
      EXPECT_STREQ(e.what(), "Invalid procedure call or argument");
    }
  }
}

TEST(KeystrokeNotation, GroupsNestUpToABoundInsteadOfOverflowingTheStack) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '(') + "a" + std::string(depth, ')');
  };
  EXPECT_EQ(DescribeKeyEvents(ParseKeystrokes(nested(100))), "+a -a");
  for (const std::string& keys : {nested(101), std::string(5000, '('), nested(100000)}) {
    SCOPED_TRACE(keys.size());
    try {
      ParseKeystrokes(keys);
      ADD_FAILURE() << "accepted";
    } catch (const DeliveryError& e) {
      EXPECT_EQ(e.number(), kErrInvalidCall);
      EXPECT_STREQ(e.what(), "Keystroke groups nest more than 100 deep");
    }
  }
}

TEST(KeystrokeNotation, RepeatCountUpToTheLimit) {
  EXPECT_EQ(ParseKeystrokes("{x 1000}").size(), 2000u);
}

}  // namespace
}  // namespace alertwell
