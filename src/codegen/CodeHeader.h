#pragma once
#include <string>
#include <string_view>

namespace alertwell {

// Every "%DATE%" replaced by `dateText`, then every "%TIME%" by `timeText`.
std::string ExpandHeader(std::string_view templateText, std::string_view dateText,
                         std::string_view timeText);

}  // namespace alertwell
