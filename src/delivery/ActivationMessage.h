#pragma once
#include <string>
#include <string_view>

#include "delivery/IdeLocator.h"

namespace alertwell {

// Said below the message when the IDE is on the desktop but the desktop
// would not bring it to the front: the message's own reasons do not fit then.
inline constexpr const char* kIdeRefusedLine =
    "Visual Basic is running, but the desktop refused to bring its window to the front.";

// The text of the can't-activate message of a delivery command: `text`
// unchanged, followed by kIdeRefusedLine after a blank line when `focus` is
// IdeFocus::Refused.
std::string CantActivateText(std::string_view text, IdeFocus focus);

// The message for a dialog of the IDE in front, `title` its title: what to do
// about it, then `tail` (what became of the text) after a blank line.
std::string DialogInFrontText(std::string_view title, std::string_view tail = {});

}  // namespace alertwell
