#include "model/MessageBoxDesign.h"

#include <cstddef>

#include "codegen/ReplaceAll.h"
#include "model/ExtraFlags.h"

namespace alertwell {

namespace {

struct Piece {
  int value;
  const char* vb;
  const char* api;
};

constexpr Piece kIconPieces[] = {
    {16, "vbCritical ", "MB_ICONSTOP "},
    {32, "vbQuestion ", "MB_ICONQUESTION "},
    {48, "vbExclamation ", "MB_ICONEXCLAMATION "},
    {64, "vbInformation ", "MB_ICONINFORMATION "},
};

// Indexed by button set; set 0 adds nothing.
constexpr Piece kButtonSetPieces[] = {
    {0, "", ""},
    {1, "+ vbOKCancel ", "+ MB_OKCANCEL "},
    {2, "+ vbAbortRetryIgnore ", "+ MB_ABORTRETRYIGNORE "},
    {3, "+ vbYesNoCancel ", "+ MB_YESNOCANCEL "},
    {4, "+ vbYesNo ", "+ MB_YESNO "},
    {5, "+ vbRetryCancel ", "+ MB_RETRYCANCEL "},
};

constexpr Piece kDefault3 = {512, "+ vbDefaultButton3 ", "+ MB_DEFBUTTON3 "};
constexpr Piece kDefault2 = {256, "+ vbDefaultButton2 ", "+ MB_DEFBUTTON2 "};
constexpr Piece kSystemModal = {4096, "+ vbSystemModal ", "+ MB_SYSTEMMODAL "};

constexpr MessageIcon kIconOfElement[] = {MessageIcon::Critical, MessageIcon::Question,
                                          MessageIcon::Exclamation, MessageIcon::Information};

void Add(ButtonFlags& flags, int& sum, const Piece& piece) {
  sum += piece.value;
  flags.vbText += piece.vb;
  flags.apiText += piece.api;
}

int IconElement(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical: return 0;
    case MessageIcon::Question: return 1;
    case MessageIcon::Exclamation: return 2;
    case MessageIcon::Information: return 3;
    case MessageIcon::None: break;
  }
  return -1;
}

}  // namespace

ButtonFlags BuildButtonFlags(const MessageBoxDesign& design) {
  ButtonFlags flags;
  int sum = 0;
  if (int element = IconElement(design.icon); element >= 0) Add(flags, sum, kIconPieces[element]);
  if (design.buttonSet >= 1 && design.buttonSet <= 5) {
    Add(flags, sum, kButtonSetPieces[design.buttonSet]);
  }
  const std::int32_t extra = KnownExtraFlags(design.extraFlags);
  if ((extra & kDefaultButton4.value) == kDefaultButton4.value) {
    Add(flags, sum, Piece{kDefaultButton4.value, "+ vbDefaultButton4 ", "+ MB_DEFBUTTON4 "});
  } else if (design.defaultButton == 3) {
    Add(flags, sum, kDefault3);
  } else if (design.defaultButton == 2) {
    Add(flags, sum, kDefault2);
  }
  if (design.systemModal) Add(flags, sum, kSystemModal);
  for (const ExtraFlag& flag : kTrailingExtraFlags) {
    if ((extra & flag.value) == 0) continue;
    sum += flag.value;
    flags.vbText.append("+ ").append(flag.vbName).append(" ");
    flags.apiText.append("+ ").append(flag.apiName).append(" ");
  }
  flags.value = sum;  // at most 4677 without extra flags
  return flags;
}

int IconFlagValue(MessageIcon icon) {
  int element = IconElement(icon);
  return element < 0 ? 0 : kIconPieces[element].value;
}

IconChoice ClickIconButton(IconChoice values, int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return values;
  auto at = static_cast<std::size_t>(index);
  if (values[at] != 0) {
    values[at] = 0;
    return values;
  }
  values.fill(0);
  values[at] = kIconPieces[at].value;
  return values;
}

MessageIcon IconFromChoice(const IconChoice& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != 0) return kIconOfElement[i];
  }
  return MessageIcon::None;
}

std::string MakeTestPrompt(std::string_view message) {
  return ReplaceAll(message, kLineBreakMarker, "\r\n");
}

std::string TestBoxTitle(const MessageBoxDesign& design) {
  return design.caption.empty() ? std::string("Your app name") : design.caption;
}

}  // namespace alertwell
