#pragma once
#include <array>
#include <cstdint>

namespace alertwell {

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
    {16, FlagGroup::Icon, "vbCritical", "MB_ICONSTOP"},
    {32, FlagGroup::Icon, "vbQuestion", "MB_ICONQUESTION"},
    {48, FlagGroup::Icon, "vbExclamation", "MB_ICONEXCLAMATION"},
    {64, FlagGroup::Icon, "vbInformation", "MB_ICONINFORMATION"},
    {1, FlagGroup::ButtonSet, "vbOKCancel", "MB_OKCANCEL"},
    {2, FlagGroup::ButtonSet, "vbAbortRetryIgnore", "MB_ABORTRETRYIGNORE"},
    {3, FlagGroup::ButtonSet, "vbYesNoCancel", "MB_YESNOCANCEL"},
    {4, FlagGroup::ButtonSet, "vbYesNo", "MB_YESNO"},
    {5, FlagGroup::ButtonSet, "vbRetryCancel", "MB_RETRYCANCEL"},
    {768, FlagGroup::DefaultButton, "vbDefaultButton4", "MB_DEFBUTTON4"},
    {512, FlagGroup::DefaultButton, "vbDefaultButton3", "MB_DEFBUTTON3"},
    {256, FlagGroup::DefaultButton, "vbDefaultButton2", "MB_DEFBUTTON2"},
    {4096, FlagGroup::Modality, "vbSystemModal", "MB_SYSTEMMODAL"},
    {16384, FlagGroup::Extra, "vbMsgBoxHelpButton", "MB_HELP"},
    {65536, FlagGroup::Extra, "vbMsgBoxSetForeground", "MB_SETFOREGROUND"},
    {524288, FlagGroup::Extra, "vbMsgBoxRight", "MB_RIGHT"},
    {1048576, FlagGroup::Extra, "vbMsgBoxRtlReading", "MB_RTLREADING"},
    // Not a flag of its own: the whole argument when every flag is 0.
    {0, FlagGroup::ButtonSet, "vbOKOnly", "MB_OK"},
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
