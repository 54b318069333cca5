#include <gtest/gtest.h>

#include "codegen/CodeHeader.h"

namespace alertwell {
namespace {

TEST(ExpandHeader, ReplacesEveryPlaceholderAndNothingElse) {
  struct Case {
    const char* label;
    const char* templ;
    const char* expanded;
  } cases[] = {
      {"empty", "", ""},
      {"both", "' Created: %DATE%\r\n' At: %TIME%\r\n", "' Created: 22.12.2026\r\n' At: 17:45\r\n"},
      {"three times", "%TIME%|%TIME%|%TIME%", "17:45|17:45|17:45"},
      {"lower case stays", "%date% %time% %Date%", "%date% %time% %Date%"},
      {"broken by a line break", "%DA\r\nTE% %TI\nME%", "%DA\r\nTE% %TI\nME%"},
      {"adjacent", "%DATE%%TIME%%DATE%", "22.12.202617:4522.12.2026"},
      // The date goes first, so its closing sign is not the start of a time.
      {"overlap", "%TIME%DATE%", "%TIME22.12.2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ExpandHeader(c.templ, "22.12.2026", "17:45"), c.expanded);
  }
}

TEST(ExpandHeader, InsertedTextIsNotScannedAgain) {
  EXPECT_EQ(ExpandHeader("[%DATE%] %TIME%", "%TIME%", "12:00"), "[%TIME%] 12:00");
  EXPECT_EQ(ExpandHeader("%TIME%", "x", "%DATE%"), "%DATE%");
}

}  // namespace
}  // namespace alertwell
