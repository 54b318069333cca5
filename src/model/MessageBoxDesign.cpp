#include "model/MessageBoxDesign.h"

#include <cstddef>

#include "model/ExtraFlags.h"
#include "model/Text.h"

namespace alertwell {

namespace {

// An icon piece is the name and a blank; every other piece is a plus, a
// blank, the name and a blank.
void Add(ButtonFlags& flags, std::int32_t& sum, FlagGroup group, std::int32_t value) {
  const FlagSpelling* flag = FindFlag(group, value);
  if (flag == nullptr || flag->value == 0) return;
  const char* lead = group == FlagGroup::Icon ? "" : "+ ";
  sum += flag->value;
  flags.vbText.append(lead).append(flag->vbName).append(" ");
  flags.apiText.append(lead).append(flag->apiName).append(" ");
}

}  // namespace

ButtonFlags BuildButtonFlags(const MessageBoxDesign& design) {
  ButtonFlags flags;
  std::int32_t sum = 0;
  Add(flags, sum, FlagGroup::Icon, IconFlagValue(design.icon));
  if (design.buttonSet >= 1 && design.buttonSet <= 5) {
    Add(flags, sum, FlagGroup::ButtonSet, design.buttonSet);
  }
  const std::int32_t extra = KnownExtraFlags(design.extraFlags);
  if ((extra & kDefaultButton4) == kDefaultButton4) {
    Add(flags, sum, FlagGroup::DefaultButton, kDefaultButton4);
  } else if (design.defaultButton == 3) {
    Add(flags, sum, FlagGroup::DefaultButton, MsgStyle::DefaultButton3);
  } else if (design.defaultButton == 2) {
    Add(flags, sum, FlagGroup::DefaultButton, MsgStyle::DefaultButton2);
  }
  if (design.systemModal) Add(flags, sum, FlagGroup::Modality, MsgStyle::SystemModal);
  for (const FlagSpelling& flag : kFlagSpellings) {
    if (flag.group == FlagGroup::Extra && (extra & flag.value) != 0) {
      Add(flags, sum, FlagGroup::Extra, flag.value);
    }
  }
  flags.value = sum;  // at most 4677 without extra flags
  return flags;
}

int IconFlagValue(MessageIcon icon) {
  const int element = IconElement(icon);
  return element < 0 ? 0 : kIcons[static_cast<std::size_t>(element)].value;
}

IconChoice ClickIconButton(IconChoice values, int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return values;
  auto at = static_cast<std::size_t>(index);
  if (values[at] != 0) {
    values[at] = 0;
    return values;
  }
  values.fill(0);
  values[at] = kIcons[at].value;
  return values;
}

MessageIcon IconFromChoice(const IconChoice& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != 0) return kIcons[i].icon;
  }
  return MessageIcon::None;
}

std::string MakeTestPrompt(std::string_view message) {
  return ReplaceAll(message, kLineBreakMarker, "\r\n");
}

std::size_t PromptLength(std::string_view message) {
  const std::string prompt = MakeTestPrompt(message);
  std::size_t characters = 0;
  for (unsigned char c : prompt) {
    if ((c & 0xC0) != 0x80) ++characters;  // continuation bytes belong to their lead
  }
  return characters;
}

std::string TestBoxTitle(const MessageBoxDesign& design) {
  return design.caption.empty() ? std::string("Your app name") : design.caption;
}

}  // namespace alertwell
