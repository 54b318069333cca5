#include "model/ConfigFieldRules.h"

#include <gtest/gtest.h>

#include "model/MessageService.h"

namespace alertwell {
namespace {

TEST(ConfigFieldRules, NumbersAsTheFieldsTakeThem) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"4", 4},          {" \t4.5 ", 4.5}, {"+3", 3},     {"-2", -2},   {".5", 0.5},
      {"5.", 5},         {"007", 7},       {"", {}},      {" ", {}},    {".", {}},
      {"+", {}},         {"1e3", {}},      {"0x10", {}},  {"4,5", {}},  {"4 5", {}},
      {"--4", {}},       {"4\n", {}},      {"\xC2\xA0" "4", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseConfigNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConfigFieldRules, SixteenBitSettingRoundsHalvesToEven) {
  const struct {
    const char* text;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"2.5", 2},         {"3.5", 4},         {"2.51", 3},   {"-2.5", -2}, {"-3.5", -4},
      {"32767", 32767},   {"32767.4", 32767}, {"32767.5", {}}, {"-32768", -32768},
      {"-32768.5", -32768}, {"-32768.6", {}}, {"99999999999999999999", {}}, {"x", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt16Setting(c.text), c.value) << c.text;
}

TEST(ConfigFieldRules, RangesAreInclusive) {
  EXPECT_TRUE(IsNumberBetween("0", 0, 10));
  EXPECT_TRUE(IsNumberBetween("10", 0, 10));
  EXPECT_FALSE(IsNumberBetween("10.01", 0, 10));
  EXPECT_FALSE(IsNumberBetween("-0.5", 0, 10));
}

TEST(ConfigFieldRules, IndentFieldsRefuseOutOfRangeAndResetToOne) {
  const FieldVerdict base = CheckBaseTabs("11");
  EXPECT_FALSE(base.passed);
  EXPECT_EQ(base.text, "This number must be beetween 0 and 10");
  EXPECT_EQ(base.title, "Incorrect input");
  EXPECT_EQ(base.style, MsgStyle::OkOnly);
  EXPECT_TRUE(base.focusBack);
  EXPECT_EQ(base.replacement, "1");
  EXPECT_TRUE(CheckBaseTabs("0").passed);

  const FieldVerdict width = CheckTabsWidth("0", 4);
  EXPECT_FALSE(width.passed);
  EXPECT_EQ(width.text, "This number must be beetween 1 and 10. It's recommended to keep it 4.");
  EXPECT_EQ(width.replacement, "1");
  EXPECT_EQ(width.keepAnswer, 0);
}

TEST(ConfigFieldRules, ChangedTabWidthAsksAndNoPutsTheOldOneBack) {
  EXPECT_TRUE(CheckTabsWidth(" 4 ", 4).passed);
  const FieldVerdict asked = CheckTabsWidth("3", 4);
  EXPECT_FALSE(asked.passed);
  EXPECT_EQ(asked.style, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2);
  EXPECT_EQ(asked.title, kProgramTitle);
  EXPECT_FALSE(asked.focusBack);
  EXPECT_EQ(asked.replacement, "4");
  EXPECT_EQ(asked.keepAnswer, IdYes);
  EXPECT_NE(asked.text.find("Are you sure you want to change it?"), std::string::npos);
}

TEST(ConfigFieldRules, VariableNameMustHaveMoreThanSpaces) {
  EXPECT_TRUE(CheckVariableName(" x ").passed);
  EXPECT_TRUE(CheckVariableName("\t").passed);  // only spaces count as empty
  const FieldVerdict empty = CheckVariableName("   ");
  EXPECT_FALSE(empty.passed);
  EXPECT_EQ(empty.text, "Are you ever heard about variable name that contains 0 chars?");
  EXPECT_EQ(empty.title, "Hey, you!");
  EXPECT_TRUE(empty.focusBack);
  EXPECT_FALSE(empty.replacement);
}

}  // namespace
}  // namespace alertwell
