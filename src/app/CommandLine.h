#pragma once
#include <optional>
#include <string>

namespace alertwell {

// The program's own options; Qt sees none of them.
struct Options {
  std::optional<std::string> dir;
  std::optional<std::string> generate;
  bool help = false;
  bool version = false;
};

// The text --help prints before the manual's path.
extern const char* const kUsage;

// Reads the options into `options`. Returns the exit status (2, after a
// message on the standard error) when they are wrong, else nullopt.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace alertwell
