#include "delivery/ActivationMessage.h"

#include <gtest/gtest.h>

#include "delivery/DeliveryCommands.h"

namespace alertwell {
namespace {

TEST(CantActivateText, AddsTheRefusedLineOnlyWhenTheIdeWasFound) {
  const std::string refusedTail = std::string("\r\n\r\n") + kIdeRefusedLine;
  struct Case {
    const char* text;
    IdeFocus focus;
    std::string expected;
  };
  const Case cases[] = {
      {kIdeNotActiveOnCopy, IdeFocus::NotFound, kIdeNotActiveOnCopy},
      {kIdeNotActiveOnCopy, IdeFocus::Refused, kIdeNotActiveOnCopy + refusedTail},
      {kIdeNotActiveOnComment, IdeFocus::Refused, kIdeNotActiveOnComment + refusedTail},
      {kIdeNotActiveOnUncomment, IdeFocus::Refused, kIdeNotActiveOnUncomment + refusedTail},
      {kIdeNotActiveOnUncomment, IdeFocus::NotFound, kIdeNotActiveOnUncomment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CantActivateText(c.text, c.focus), c.expected);
  }
}

}  // namespace
}  // namespace alertwell
