#pragma once
#include <string>
#include <string_view>

#include "model/GeneratorSettings.h"
#include "model/MessageBoxDesign.h"

namespace alertwell {

// The text between the quotes of the message literal.
std::string QuoteMessageText(std::string_view message, std::string_view varNL);

// The statement part and the Select Case block for `design`, every line ended
// by CR LF and indented with tabs only.
std::string GenerateCode(const MessageBoxDesign& design, const GeneratorSettings& settings);

}  // namespace alertwell
