#pragma once
#include <cstddef>
#include <string_view>

namespace alertwell {

// Length of the well-formed UTF-8 sequence that starts `text`; 0 when there is
// none there (empty text, a stray continuation byte, an overlong form...).
std::size_t Utf8SequenceLength(std::string_view text);

// Code points of `text`; every byte that starts no well-formed sequence counts as one.
std::size_t CountCodePoints(std::string_view text);

}  // namespace alertwell
