#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace alertwell::testing {

// Whole files as bytes, for fixtures and for checking what was written.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace alertwell::testing
