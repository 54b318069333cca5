#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace alertwell {

// The flags of the call beyond the designer's own controls, in the order in
// which the Buttons argument adds them. The fourth default button goes with
// the other default buttons (before system-modal); the rest follow system-modal.
struct ExtraFlag {
  std::int32_t value;
  const char* vbName;
  const char* apiName;
  const char* label;  // the designer's menu text
};

inline constexpr ExtraFlag kDefaultButton4 = {768, "vbDefaultButton4", "MB_DEFBUTTON4",
                                              "&Fourth button is the default"};
inline constexpr std::array<ExtraFlag, 4> kTrailingExtraFlags = {{
    {16384, "vbMsgBoxHelpButton", "MB_HELP", "&Help button"},
    {65536, "vbMsgBoxSetForeground", "MB_SETFOREGROUND", "Bring to &foreground"},
    {524288, "vbMsgBoxRight", "MB_RIGHT", "&Right-aligned text"},
    {1048576, "vbMsgBoxRtlReading", "MB_RTLREADING", "Right-to-&left reading"},
}};
// All of them, in the order of the designer's menu.
inline constexpr std::array<ExtraFlag, 5> kExtraFlags = {
    {kDefaultButton4, kTrailingExtraFlags[0], kTrailingExtraFlags[1], kTrailingExtraFlags[2],
     kTrailingExtraFlags[3]}};

inline constexpr std::int32_t kAllExtraFlags = 768 | 16384 | 65536 | 524288 | 1048576;

// The known extra flags of `value`; other bits are dropped.
inline constexpr std::int32_t KnownExtraFlags(std::int64_t value) {
  return static_cast<std::int32_t>(value & kAllExtraFlags);
}

// VB refuses a prompt longer than this many characters.
inline constexpr std::size_t kPromptLimit = 1024;
// Characters of the prompt a message becomes: each line break counts as
// CR LF, each UTF-8 sequence as one character.
std::size_t PromptLength(std::string_view message);

}  // namespace alertwell
