// Without an X display the program runs with adapters that find no window:
// direct paste then says it cannot activate the IDE and leaves the code on
// the clipboard, and the always-on-top request is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "delivery/DeliveryCommands.h"
#include "fakes/FakeDelivery.h"
#include "fakes/FakeMessageService.h"
#include "platform/PlatformServices.h"

namespace alertwell {
namespace {

TEST(NoDisplay, DirectPasteReportsAndLeavesTheCodeOnTheClipboard) {
  struct Case {
    const char* name;
    std::optional<std::string> display;
  };
  const Case cases[] = {
      {"DISPLAY unset", std::nullopt},
      {"DISPLAY empty", ""},
      {"no server behind DISPLAY", ":12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.display) {
      setenv("DISPLAY", c.display->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
    // A Wayland session without XWayland: Qt keeps its own choice.
    EXPECT_EQ(RequiredQtPlatform(), "");
    PlatformServices platform = CreatePlatformServices([](int) {});
    ASSERT_TRUE(platform.windows && platform.keys && platform.setTopmost);
    EXPECT_FALSE(platform.setTopmost(1, true));

    GeneratorSettings settings;
    settings.DirectPaste = 1;
    settings.SoundOnCopy = 0;
    testing::FakeClipboard clipboard;
    testing::FakeSoundPlayer sound;
    testing::FakeMessageService messages;
    testing::FakeDeliveryHost host;
    host.mainWindow = 1;
    DeliveryCommands commands(settings, *platform.windows, *platform.keys, clipboard,
                              *platform.watch, sound, messages, host, "/opt/aw", [] { return MessageBoxDesign{}; },
                              [](const MessageBoxDesign&, const GeneratorSettings&) {
                                return std::string("x = msgbox(\"Hi\")\r\n");
                              });
    commands.CopyCode();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, kIdeNotActiveOnCopy);
    EXPECT_TRUE(messages.boxes[0].beepedBefore);
    EXPECT_EQ(clipboard.text, "x = msgbox(\"Hi\")\r\n");
    EXPECT_EQ(settings.WindowZ, 1);
  }
}

}  // namespace
}  // namespace alertwell
