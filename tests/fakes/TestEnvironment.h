#pragma once
// The few process and file-system calls the tests need that standard C++
// lacks, for POSIX and Windows alike.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace alertwell::testing {

// A new empty folder under the temporary folder, named `prefix` and a random
// tail; empty when none could be made.
inline std::string MakeTempDir(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = fs::temp_directory_path() / (prefix + "." + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(dir, ec)) return dir.string();
  }
  return {};
}

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  ::_putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");  // an empty value removes the variable there
#else
  ::unsetenv(name);
#endif
}

inline int ProcessId() {
#ifdef _WIN32
  return ::_getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

}  // namespace alertwell::testing
