#pragma once
#include <array>
#include <cstdint>

#include "model/ButtonFlagTable.h"

namespace alertwell {

// The flags beyond the designer's own toggles, as the Flags menu offers them;
// their spellings are those of kFlagSpellings.
struct ExtraFlag {
  std::int32_t value;
  const char* label;  // the menu text
};

inline constexpr std::int32_t kDefaultButton4 = MsgStyle::DefaultButton4;
inline constexpr std::array<ExtraFlag, 5> kExtraFlags = {{
    {kDefaultButton4, "&Fourth button is the default"},
    {MsgStyle::HelpButton, "&Help button"},
    {MsgStyle::SetForeground, "Bring to &foreground"},
    {MsgStyle::RightAligned, "&Right-aligned text"},
    {MsgStyle::RtlReading, "Right-to-&left reading"},
}};
inline constexpr std::int32_t kAllExtraFlags = [] {
  std::int32_t all = 0;
  for (const ExtraFlag& flag : kExtraFlags) all |= flag.value;
  return all;
}();

// The known extra flags of `value`; other bits are dropped.
inline constexpr std::int32_t KnownExtraFlags(std::int64_t value) {
  return static_cast<std::int32_t>(value & kAllExtraFlags);
}

}  // namespace alertwell
