#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/ButtonFlagTable.h"

namespace alertwell {

// The five characters that stand for a line break in a message.
inline constexpr std::string_view kLineBreakMarker = "%NL% ";

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

// The icons in the order of their buttons, which is also a template's icon
// index, with their flag values.
struct IconEntry {
  MessageIcon icon;
  std::int32_t value;
};
inline constexpr std::array<IconEntry, 4> kIcons = {{
    {MessageIcon::Critical, MsgStyle::Critical},
    {MessageIcon::Question, MsgStyle::Question},
    {MessageIcon::Exclamation, MsgStyle::Exclamation},
    {MessageIcon::Information, MsgStyle::Information},
}};
inline constexpr int kIconCount = static_cast<int>(kIcons.size());

// Position of `icon` in kIcons, or -1 for none.
constexpr int IconElement(MessageIcon icon) {
  for (int element = 0; element < kIconCount; ++element) {
    if (kIcons[static_cast<std::size_t>(element)].icon == icon) return element;
  }
  return -1;
}

// The icon whose flag value is `value`, or MessageIcon::None.
constexpr MessageIcon IconOfFlagValue(std::int64_t value) {
  for (const IconEntry& entry : kIcons) {
    if (entry.value == value) return entry.icon;
  }
  return MessageIcon::None;
}

// The button sets in list order; the index is also their flag value.
inline constexpr std::array<const char*, 6> kButtonSetNames = {
    "OK", "OK, CANCEL", "ABORT, RETRY, IGNORE", "YES, NO, CANCEL", "YES, NO", "RETRY, CANCEL"};

// A snapshot of the design controls of the main window.
struct MessageBoxDesign {
  std::string caption;
  std::string message;  // line breaks held as kLineBreakMarker
  MessageIcon icon = MessageIcon::None;
  int buttonSet = 0;      // 0 to 5
  int defaultButton = 1;  // 1 to 3
  bool systemModal = false;
  // Sum of ExtraFlags values (ExtraFlags.h); 768 makes the fourth button
  // the default and wins over defaultButton.
  std::int32_t extraFlags = 0;

  bool operator==(const MessageBoxDesign&) const = default;
};

// The Buttons value of a design with its two spelled forms.
struct ButtonFlags {
  std::int32_t value = 0;  // 16 bits unless extra flags are chosen
  std::string vbText;   // vb-prefixed constants
  std::string apiText;  // MB_-prefixed constants
};

ButtonFlags BuildButtonFlags(const MessageBoxDesign& design);

// Flag value of an icon (kIcons), or 0 for none.
int IconFlagValue(MessageIcon icon);

// The icon buttons' choice values (0, or the button's flag value) and the
// click rule of their group.
using IconChoice = std::array<int, 4>;
IconChoice ClickIconButton(IconChoice values, int index);
MessageIcon IconFromChoice(const IconChoice& values);

// The prompt the Test box shows: every marker becomes CR LF.
std::string MakeTestPrompt(std::string_view message);

// VB refuses a prompt longer than this many characters.
inline constexpr std::size_t kPromptLimit = 1024;
// Characters of the prompt a message becomes: each line break counts as
// CR LF, each UTF-8 sequence as one character.
std::size_t PromptLength(std::string_view message);

// Title of the Test box: the caption, or "Your app name" when it is empty.
std::string TestBoxTitle(const MessageBoxDesign& design);

}  // namespace alertwell
