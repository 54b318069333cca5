#pragma once
#include <array>
#include <cstdint>

namespace alertwell {

// Windows message-box style values; the program keeps them as its own
// vocabulary so that a design's flags reach the box unchanged.
namespace MsgStyle {
inline constexpr std::int32_t OkOnly = 0;
inline constexpr std::int32_t OkCancel = 1;
inline constexpr std::int32_t AbortRetryIgnore = 2;
inline constexpr std::int32_t YesNoCancel = 3;
inline constexpr std::int32_t YesNo = 4;
inline constexpr std::int32_t RetryCancel = 5;
inline constexpr std::int32_t Critical = 16;
inline constexpr std::int32_t Question = 32;
inline constexpr std::int32_t Exclamation = 48;
inline constexpr std::int32_t Information = 64;
inline constexpr std::int32_t DefaultButton2 = 256;
inline constexpr std::int32_t DefaultButton3 = 512;
inline constexpr std::int32_t SystemModal = 4096;
// Beyond the designer's toggles (ExtraFlags.h).
inline constexpr std::int32_t DefaultButton4 = 768;
inline constexpr std::int32_t HelpButton = 16384;
inline constexpr std::int32_t SetForeground = 65536;
inline constexpr std::int32_t RightAligned = 524288;
inline constexpr std::int32_t RtlReading = 1048576;
// The fields of a style value: buttons, icon, default button, modality; the
// bits above them are single flags.
inline constexpr std::int32_t ButtonsField = 0x000F;
inline constexpr std::int32_t IconField = 0x00F0;
inline constexpr std::int32_t DefaultButtonField = 0x0F00;
inline constexpr std::int32_t ModalityField = 0x3000;
}  // namespace MsgStyle

// Every flag of the Buttons argument with its value and both spellings, in
// the order in which the argument adds them: icon, button set, default
// button, system-modal, then the flags of the Flags menu. One table for the
// generator and for anyone who reads a call back.
enum class FlagGroup { Icon, ButtonSet, DefaultButton, Modality, Extra };

struct FlagSpelling {
  std::int32_t value;
  FlagGroup group;
  const char* vbName;
  const char* apiName;
};

inline constexpr std::array<FlagSpelling, 18> kFlagSpellings = {{
    {MsgStyle::Critical, FlagGroup::Icon, "vbCritical", "MB_ICONSTOP"},
    {MsgStyle::Question, FlagGroup::Icon, "vbQuestion", "MB_ICONQUESTION"},
    {MsgStyle::Exclamation, FlagGroup::Icon, "vbExclamation", "MB_ICONEXCLAMATION"},
    {MsgStyle::Information, FlagGroup::Icon, "vbInformation", "MB_ICONINFORMATION"},
    {MsgStyle::OkCancel, FlagGroup::ButtonSet, "vbOKCancel", "MB_OKCANCEL"},
    {MsgStyle::AbortRetryIgnore, FlagGroup::ButtonSet, "vbAbortRetryIgnore", "MB_ABORTRETRYIGNORE"},
    {MsgStyle::YesNoCancel, FlagGroup::ButtonSet, "vbYesNoCancel", "MB_YESNOCANCEL"},
    {MsgStyle::YesNo, FlagGroup::ButtonSet, "vbYesNo", "MB_YESNO"},
    {MsgStyle::RetryCancel, FlagGroup::ButtonSet, "vbRetryCancel", "MB_RETRYCANCEL"},
    {MsgStyle::DefaultButton4, FlagGroup::DefaultButton, "vbDefaultButton4", "MB_DEFBUTTON4"},
    {MsgStyle::DefaultButton3, FlagGroup::DefaultButton, "vbDefaultButton3", "MB_DEFBUTTON3"},
    {MsgStyle::DefaultButton2, FlagGroup::DefaultButton, "vbDefaultButton2", "MB_DEFBUTTON2"},
    {MsgStyle::SystemModal, FlagGroup::Modality, "vbSystemModal", "MB_SYSTEMMODAL"},
    {MsgStyle::HelpButton, FlagGroup::Extra, "vbMsgBoxHelpButton", "MB_HELP"},
    {MsgStyle::SetForeground, FlagGroup::Extra, "vbMsgBoxSetForeground", "MB_SETFOREGROUND"},
    {MsgStyle::RightAligned, FlagGroup::Extra, "vbMsgBoxRight", "MB_RIGHT"},
    {MsgStyle::RtlReading, FlagGroup::Extra, "vbMsgBoxRtlReading", "MB_RTLREADING"},
    // Not a flag of its own: the whole argument when every flag is 0.
    {MsgStyle::OkOnly, FlagGroup::ButtonSet, "vbOKOnly", "MB_OK"},
}};

// The entry of `group` with `value`, or null.
constexpr const FlagSpelling* FindFlag(FlagGroup group, std::int32_t value) {
  for (const FlagSpelling& flag : kFlagSpellings) {
    if (flag.group == group && flag.value == value) return &flag;
  }
  return nullptr;
}

// The entry with `value` (not 0) in any group, or null.
constexpr const FlagSpelling* FindFlag(std::int32_t value) {
  for (const FlagSpelling& flag : kFlagSpellings) {
    if (flag.value == value && value != 0) return &flag;
  }
  return nullptr;
}

}  // namespace alertwell
