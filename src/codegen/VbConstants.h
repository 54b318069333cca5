#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/MessageBoxDesign.h"

namespace alertwell::vb {

// The value of a named MsgBox style constant, in either spelling (vbQuestion,
// MB_ICONQUESTION), without regard to case; nullopt for any other name.
std::optional<std::int64_t> StyleConstant(std::string_view name);

// The text of a named string constant (vbCrLf, vbTab, vbNullString, ...),
// without regard to case; nullopt for any other name. vbNullChar is not
// among them: a message cannot hold that character.
std::optional<std::string_view> TextConstant(std::string_view name);

// Sets icon, button set, default button and system-modal of `design` from a
// Buttons value. Returns the empty text on success, else what in the value
// the designer cannot show (the design is then unchanged).
std::string ApplyButtonsValue(std::int64_t value, MessageBoxDesign& design);

}  // namespace alertwell::vb
