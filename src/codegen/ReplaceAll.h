#pragma once
#include <string>
#include <string_view>

namespace alertwell {

// Replaces every occurrence of `search`, scanning left to right and going on
// right behind each match, so matches never overlap and replaced text is
// never searched again. Matching is exact and case-sensitive. An empty
// search text leaves the source unchanged.
inline std::string ReplaceAll(std::string_view source, std::string_view search,
                              std::string_view replacement) {
  if (search.empty()) return std::string(source);
  std::string result;
  result.reserve(source.size());
  std::size_t from = 0;
  for (std::size_t at = source.find(search); at != std::string_view::npos;
       at = source.find(search, from)) {
    result.append(source.substr(from, at - from));
    result.append(replacement);
    from = at + search.size();
  }
  result.append(source.substr(from));
  return result;
}

}  // namespace alertwell
