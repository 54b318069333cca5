#include "codegen/VbConstants.h"

#include <cstddef>

#include "codegen/VbLexer.h"

namespace alertwell::vb {

namespace {

struct Named {
  const char* name;
  std::int64_t value;
};

// The constants of Visual Basic and those of the Windows API declarations.
constexpr Named kStyles[] = {
    {"vbOKOnly", 0}, {"vbOKCancel", 1}, {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
    {"vbYesNo", 4}, {"vbRetryCancel", 5}, {"vbCritical", 16}, {"vbQuestion", 32},
    {"vbExclamation", 48}, {"vbInformation", 64}, {"vbDefaultButton1", 0},
    {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512}, {"vbDefaultButton4", 768},
    {"vbApplicationModal", 0}, {"vbSystemModal", 4096}, {"vbMsgBoxHelpButton", 16384},
    {"vbMsgBoxSetForeground", 65536}, {"vbMsgBoxRight", 524288},
    {"vbMsgBoxRtlReading", 1048576},
    {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_ABORTRETRYIGNORE", 2}, {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4}, {"MB_RETRYCANCEL", 5}, {"MB_CANCELTRYCONTINUE", 6}, {"MB_ICONSTOP", 16},
    {"MB_ICONHAND", 16}, {"MB_ICONERROR", 16}, {"MB_ICONQUESTION", 32},
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONWARNING", 48}, {"MB_ICONINFORMATION", 64},
    {"MB_ICONASTERISK", 64}, {"MB_USERICON", 128}, {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256}, {"MB_DEFBUTTON3", 512}, {"MB_DEFBUTTON4", 768},
    {"MB_APPLMODAL", 0}, {"MB_SYSTEMMODAL", 4096}, {"MB_TASKMODAL", 8192}, {"MB_HELP", 16384},
    {"MB_NOFOCUS", 32768}, {"MB_SETFOREGROUND", 65536}, {"MB_DEFAULT_DESKTOP_ONLY", 131072},
    {"MB_TOPMOST", 262144}, {"MB_RIGHT", 524288}, {"MB_RTLREADING", 1048576},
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
    {"vbCancelTryContinue", 6}, {"MB_USERICON", 128}, {"vbDefaultButton4", 768},
    {"MB_TASKMODAL", 8192}, {"vbMsgBoxHelpButton", 16384}, {"MB_NOFOCUS", 32768},
    {"vbMsgBoxSetForeground", 65536}, {"MB_DEFAULT_DESKTOP_ONLY", 131072},
    {"MB_TOPMOST", 262144}, {"vbMsgBoxRight", 524288}, {"vbMsgBoxRtlReading", 1048576},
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
  for (const Named& n : kStyles) {
    if (SameName(name, n.name)) return n.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> TextConstant(std::string_view name) {
  for (const NamedText& n : kTexts) {
    if (SameName(name, n.name)) return n.text;
  }
  return std::nullopt;
}

std::string ApplyButtonsValue(std::int64_t value, MessageBoxDesign& design) {
  if (value < 0 || value > 0xFFFFFFFF) {
    return "holds the value " + std::to_string(value) + ", a flag outside the designer's choices";
  }
  // The fields of a Windows message-box style: buttons, icon, default
  // button, modality, and the rest.
  const std::int64_t buttons = value & 0x0F;
  const std::int64_t icon = value & 0xF0;
  const std::int64_t defaultButton = value & 0xF00;
  const std::int64_t modality = value & 0x3000;
  const std::int64_t rest = value & ~std::int64_t{0x3FFF};

  std::string outside;
  auto note = [&](std::int64_t part) {
    if (!outside.empty()) outside += ", ";
    outside += NameOf(part);
  };
  if (buttons > 5) note(buttons);
  if (icon != 0 && icon != 16 && icon != 32 && icon != 48 && icon != 64) note(icon);
  if (defaultButton != 0 && defaultButton != 256 && defaultButton != 512) note(defaultButton);
  if (modality != 0 && modality != 4096) note(modality);
  for (std::int64_t bit = 0x4000; bit <= 0x80000000; bit <<= 1) {
    if ((rest & bit) != 0) note(bit);
  }
  if (!outside.empty()) return "holds a flag outside the designer's choices: " + outside;

  static constexpr MessageIcon kIcons[] = {MessageIcon::None, MessageIcon::Critical,
                                           MessageIcon::Question, MessageIcon::Exclamation,
                                           MessageIcon::Information};
  design.icon = kIcons[static_cast<std::size_t>(icon / 16)];
  design.buttonSet = static_cast<int>(buttons);
  design.defaultButton = defaultButton == 512 ? 3 : defaultButton == 256 ? 2 : 1;
  design.systemModal = modality == 4096;
  return {};
}

}  // namespace alertwell::vb
