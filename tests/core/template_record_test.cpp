#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "model/TemplateRecord.h"

namespace alertwell {

void PrintTo(const TemplateRecord& r, std::ostream* os) {
  *os << '{' << r.name() << " / " << r.message() << " / " << r.caption() << " / " << r.buttonSet << ','
      << r.defaultIndex << ',' << r.systemModal << ',' << r.iconIndex << '}';
}

namespace {

using ::testing::HasSubstr;

TEST(TemplateEntry, WritesAndReadsTheDocumentedForm) {
  const TemplateRecord quit{"Quit", "Really quit?", "", 4, 0, 0, 1};
  EXPECT_EQ(FormatTemplateEntry(quit), "Quit||Really quit?|1|4|0|0");
  EXPECT_EQ(ParseTemplateEntry("Quit||Really quit?|1|4|0|0"), quit);

  const TemplateRecord negative{"n", "m", "c", -1, 32767, -32768, 9};
  EXPECT_EQ(FormatTemplateEntry(negative), "n|c|m|9|-1|32767|-32768");
  EXPECT_EQ(ParseTemplateEntry(FormatTemplateEntry(negative)), negative);
}

TEST(TemplateEntry, SeparatorsInTheMessageSurvive) {
  const TemplateRecord piped{"Pipes", "|a|b|c|d|", "Cap", 3, 2, 1, 0};
  EXPECT_EQ(ParseTemplateEntry(FormatTemplateEntry(piped)), piped);
  // Empty text fields and an empty name load as they stand.
  EXPECT_EQ(ParseTemplateEntry("||||1|2|3|4"), (TemplateRecord{"", "|", "", 2, 3, 4, 1}));
}

TEST(TemplateEntry, NumbersTakeBlanksAndSigns) {
  const struct {
    const char* field;
    int value;
  } cases[] = {{" 3 ", 3}, {"+3", 3}, {"-1", -1}, {"007", 7}, {"\t2\t", 2},
               {"32767", 32767}, {"-32768", -32768}, {"-0", 0}};
  for (const auto& c : cases) {
    const std::string entry = std::string("n|c|m|0|0|0|") + c.field;
    EXPECT_EQ(ParseTemplateEntry(entry).systemModal, c.value) << entry;
  }
}

TEST(TemplateEntry, DamagedEntriesFailNamingTheEntry) {
  const struct {
    const char* entry;
    const char* why;
  } cases[] = {
      {"", "too few fields"},
      {"Quit", "too few fields"},
      {"Quit||Really quit?|1|4|0", "too few fields"},
      {"Quit|Really quit?|1|4|0|0", "too few fields"},
      {"Q|c|1|4|0|0", "too few fields"},
      {"Quit||m||4|0|0", "iconIndex"},
      {"Quit||m|x|4|0|0", "iconIndex"},
      {"Quit||m|1|4.0|0|0", "buttonSet"},
      {"Quit||m|1|4|1 2|0", "defaultIndex"},
      {"Quit||m|1|4|0|+", "systemModal"},
      {"Quit||m|1|4|0|--1", "systemModal"},
      {"Quit||m|1|4|0|0x10", "systemModal"},
      {"Quit||m|1|4|0|40000", "systemModal"},
      {"Quit||m|1|4|0|-32769", "systemModal"},
      {"Quit||m|1|4|0|99999999999999999999999", "systemModal"},
  };
  for (const auto& c : cases) {
    try {
      ParseTemplateEntry(c.entry, "Template003");
      ADD_FAILURE() << "loaded: " << c.entry;
    } catch (const TemplateFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr("Template003")) << c.entry;
      EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.entry;
    }
  }
}

// The three texts share one block: setting one keeps the others, a text
// taken from the record itself survives its block being replaced, and
// separators inside a text stay inside it.
TEST(TemplateTexts, EachTextIsSetAloneAndCopiesStandApart) {
  TemplateRecord r{"Name", "Message", "Caption"};
  r.SetCaption("New|caption");
  EXPECT_EQ(r.name(), "Name");
  EXPECT_EQ(r.caption(), "New|caption");
  EXPECT_EQ(r.message(), "Message");
  r.SetName(r.message());
  EXPECT_EQ(r.name(), "Message");
  r.SetMessage(r.Texts());
  EXPECT_EQ(r.message(), "Message|New|caption|Message");
  EXPECT_EQ(FormatTemplateEntry(r), "Message|New|caption|Message|New|caption|Message|4|0|0|0");

  const TemplateRecord copy = r;
  r.SetName("");
  EXPECT_EQ(copy.name(), "Message");
  EXPECT_EQ(r.name(), "");
  EXPECT_EQ(r.caption(), "New|caption");
  EXPECT_NE(copy, r);

  TemplateRecord empty;
  r.SetTexts("", "", "");
  EXPECT_EQ(r.Texts(), "||");
  EXPECT_EQ(r.message(), "");
  EXPECT_EQ(r, empty);
}

TEST(TemplateKeys, HaveAtLeastThreeDigits) {
  EXPECT_EQ(TemplateKey(0), "Template000");
  EXPECT_EQ(TemplateKey(42), "Template042");
  EXPECT_EQ(TemplateKey(999), "Template999");
  EXPECT_EQ(TemplateKey(1000), "Template1000");
}

TEST(TemplateKeys, CountUpInPlaceAsFormatted) {
  for (const int number : {0, 8, 9, 99, 998, 999, 9999, 32766}) {
    std::string key = TemplateKey(number);
    NextTemplateKey(key);
    EXPECT_EQ(key, TemplateKey(number + 1)) << number;
  }
}

TEST(TemplateNames, TrimBlanksAndCompareWithoutCase) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");  // blanks only, as the text boxes trim
  EXPECT_EQ(LowerCase("QuIt 1"), "quit 1");
  EXPECT_EQ(LowerCase("\xC3\x84RGER \xC3\x9E"), "\xC3\xA4rger \xC3\xBE");  // ÄRGER Þ
  EXPECT_EQ(LowerCase("\xC3\x97"), "\xC3\x97");  // the multiplication sign has no case
}

}  // namespace
}  // namespace alertwell
