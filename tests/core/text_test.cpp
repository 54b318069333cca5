#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/Text.h"

namespace alertwell {
namespace {

using namespace std::string_literals;

TEST(Utf8Decoder, SequenceLengthAndCodePoint) {
  struct Case {
    std::string bytes;
    std::size_t length;  // 0: no well-formed sequence at the start
    char32_t codePoint;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"A", 1, U'A'},
      {"\0x"s, 1, 0},
      {"\xC3\xA9tait", 2, U'\u00E9'},
      {"\xE2\x82\xAC", 3, U'\u20AC'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"\x80", 0, 0},              // stray continuation byte
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong four-byte form
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},          // cut short
      {"\xC3" "A", 0, 0},          // continuation missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    char32_t cp = 0xFFFF'FFFF;
    EXPECT_EQ(Utf8SequenceLength(c.bytes, &cp), c.length);
    if (c.length != 0) {
      EXPECT_EQ(cp, c.codePoint);
      std::string encoded;
      AppendUtf8(encoded, c.codePoint);
      EXPECT_EQ(encoded, c.bytes.substr(0, c.length));
    }
  }
  EXPECT_EQ(CountCodePoints("a\xC3\xA9\x80\xE2\x82\xAC"), 4u);  // the stray byte counts as one
}

TEST(Trimmed, RemovesOnlyTheGivenBlanksAtBothEnds) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"  a b  ", kSpaces, "a b"}, {"   ", kSpaces, ""},        {"", kSpaces, ""},
      {"\ta\t", kSpaces, "\ta\t"}, {" \ta \t", kSpacesAndTabs, "a"}, {"\t \t", kSpacesAndTabs, ""},
      {"x", kSpacesAndTabs, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trimmed(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
  }
  EXPECT_EQ(TrimBlanks(" \tname\t "), "\tname\t");
}

TEST(LowerCase, AsciiAndLatinCapitals) {
  struct Case {
    std::string text;
    std::string ascii;  // AsciiLowerCase
    std::string latin;  // LowerCase
  };
  const Case cases[] = {
      {"QuIt 1", "quit 1", "quit 1"},
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89", "\xC3\xA9t\xC3\xA9"},  // ÉTÉ
      {"\xC3\x97", "\xC3\x97", "\xC3\x97"},                            // the multiplication sign stays
      {"\xC3\x9E\xC3\x9F", "\xC3\x9E\xC3\x9F", "\xC3\xBE\xC3\x9F"},    // Þ lowers, ß is small already
      {"Z\xC3", "z\xC3", "z\xC3"},                                     // a cut-off lead byte stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AsciiLowerCase(c.text), c.ascii);
    EXPECT_EQ(LowerCase(c.text), c.latin);
  }
  EXPECT_TRUE(SameIgnoringAsciiCase("MsgBox", "MSGBOX"));
  EXPECT_FALSE(SameIgnoringAsciiCase("MsgBox", "MsgBo"));
  EXPECT_FALSE(SameIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
}

TEST(ToCrLf, EveryLineBreakBecomesCrLf) {
  struct Case {
    std::string_view text;
    std::string_view converted;
  };
  const Case cases[] = {
      {"", ""},           {"a", "a"},           {"a\nb", "a\r\nb"},   {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"}, {"\n\r\n\r", "\r\n\r\n\r\n"}, {"\r\r\n", "\r\n\r\n"}, {"a\n", "a\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCrLf(c.text), c.converted) << testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
}  // namespace alertwell
