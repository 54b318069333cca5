#include "codegen/VbConstants.h"

#include <cstddef>

#include "codegen/VbLexer.h"

namespace alertwell::vb {

namespace {

struct Named {
  const char* name;
  std::int64_t value;
};

// The constants of Visual Basic and of the Windows API declarations beyond
// the spellings the generator writes (kFlagSpellings): other names for the
// same values, and flags the designer does not offer.
constexpr Named kOtherStyles[] = {
    {"vbDefaultButton1", 0}, {"vbApplicationModal", 0}, {"MB_CANCELTRYCONTINUE", 6},
    {"MB_ICONHAND", MsgStyle::Critical}, {"MB_ICONERROR", MsgStyle::Critical},
    {"MB_ICONWARNING", MsgStyle::Exclamation}, {"MB_ICONASTERISK", MsgStyle::Information},
    {"MB_USERICON", 128}, {"MB_DEFBUTTON1", 0}, {"MB_APPLMODAL", 0}, {"MB_TASKMODAL", 8192},
    {"MB_NOFOCUS", 32768}, {"MB_DEFAULT_DESKTOP_ONLY", 131072}, {"MB_TOPMOST", 262144},
    {"MB_SERVICE_NOTIFICATION", 2097152},
};

struct NamedText {
  const char* name;
  std::string_view text;
};

constexpr NamedText kTexts[] = {
    {"vbCrLf", "\r\n"}, {"vbNewLine", "\r\n"}, {"vbLf", "\n"},   {"vbCr", "\r"},
    {"vbTab", "\t"},    {"vbBack", "\b"},      {"vbFormFeed", "\f"}, {"vbVerticalTab", "\v"},
    {"vbNullString", ""},
};

// Names for the parts of a value the designer does not offer, so that the
// message says which flag it is.
constexpr Named kOutside[] = {
    {"vbCancelTryContinue", 6}, {"MB_USERICON", 128}, {"vbDefaultButton4", MsgStyle::DefaultButton4},
    {"MB_TASKMODAL", 8192}, {"vbMsgBoxHelpButton", MsgStyle::HelpButton}, {"MB_NOFOCUS", 32768},
    {"vbMsgBoxSetForeground", MsgStyle::SetForeground}, {"MB_DEFAULT_DESKTOP_ONLY", 131072},
    {"MB_TOPMOST", 262144}, {"vbMsgBoxRight", MsgStyle::RightAligned},
    {"vbMsgBoxRtlReading", MsgStyle::RtlReading},
    {"MB_SERVICE_NOTIFICATION", 2097152},
};

std::string NameOf(std::int64_t part) {
  for (const Named& n : kOutside) {
    if (n.value == part) return std::string(n.name) + " (" + std::to_string(part) + ")";
  }
  return std::to_string(part);
}

}  // namespace

std::optional<std::int64_t> StyleConstant(std::string_view name) {
  for (const FlagSpelling& flag : kFlagSpellings) {
    if (SameIgnoringAsciiCase(name, flag.vbName) || SameIgnoringAsciiCase(name, flag.apiName)) return flag.value;
  }
  for (const Named& n : kOtherStyles) {
    if (SameIgnoringAsciiCase(name, n.name)) return n.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> TextConstant(std::string_view name) {
  for (const NamedText& n : kTexts) {
    if (SameIgnoringAsciiCase(name, n.name)) return n.text;
  }
  return std::nullopt;
}

std::string ApplyButtonsValue(std::int64_t value, MessageBoxDesign& design) {
  if (value < 0 || value > 0xFFFFFFFF) {
    return "holds the value " + std::to_string(value) + ", a flag outside the designer's choices";
  }
  // The fields of a Windows message-box style: buttons, icon, default
  // button, modality, and the rest.
  const std::int64_t buttons = value & MsgStyle::ButtonsField;
  const std::int64_t icon = value & MsgStyle::IconField;
  const std::int64_t defaultButton = value & MsgStyle::DefaultButtonField;
  const std::int64_t modality = value & MsgStyle::ModalityField;
  const std::int64_t rest =
      value & ~std::int64_t{MsgStyle::ButtonsField | MsgStyle::IconField |
                            MsgStyle::DefaultButtonField | MsgStyle::ModalityField};

  std::string outside;
  auto note = [&](std::int64_t part) {
    if (!outside.empty()) outside += ", ";
    outside += NameOf(part);
  };
  if (buttons > MsgStyle::RetryCancel) note(buttons);
  if (icon != 0 && IconOfFlagValue(icon) == MessageIcon::None) note(icon);
  if (defaultButton != 0 && defaultButton != MsgStyle::DefaultButton2 &&
      defaultButton != MsgStyle::DefaultButton3) {
    note(defaultButton);
  }
  if (modality != 0 && modality != MsgStyle::SystemModal) note(modality);
  for (std::int64_t bit = 0x4000; bit <= 0x80000000; bit <<= 1) {
    if ((rest & bit) != 0) note(bit);
  }
  if (!outside.empty()) return "holds a flag outside the designer's choices: " + outside;

  design.icon = IconOfFlagValue(icon);
  design.buttonSet = static_cast<int>(buttons);
  design.defaultButton = defaultButton == MsgStyle::DefaultButton3   ? 3
                         : defaultButton == MsgStyle::DefaultButton2 ? 2
                                                                     : 1;
  design.systemModal = modality == MsgStyle::SystemModal;
  return {};
}

}  // namespace alertwell::vb
