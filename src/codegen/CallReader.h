#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "model/MessageBoxDesign.h"

namespace alertwell {

// The longest text read back, in bytes.
inline constexpr std::size_t kReadBackLimit = 1024 * 1024;

struct ReadBackResult {
  bool ok() const { return failure.empty(); }
  MessageBoxDesign design;  // when ok()
  std::string failure;      // else: the part that could not be read, and why
};

// Reads the one MsgBox call of a piece of Visual Basic source back into a
// design: prompt (line breaks become the marker), title, icon, button set,
// default button and system-modal. Variables the call passes are resolved
// from their assignments earlier in the text; `varNL` (the configured
// linefeed expression) counts as a line break wherever it stands. Anything
// the designer cannot show (a value the text does not give, a flag it does
// not offer, help-file arguments, a second call) makes the read fail with a
// message naming that part. Nothing in the text is run.
ReadBackResult ReadMsgBoxCall(std::string_view source, std::string_view varNL);

}  // namespace alertwell
