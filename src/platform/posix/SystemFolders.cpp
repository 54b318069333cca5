// The system's folders on POSIX systems.
#include "model/SystemFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "model/Paths.h"

namespace alertwell {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

char PathSeparator() { return '/'; }

bool IsPathSeparator(char c) { return c == '/'; }

bool IsAbsolutePath(const std::string& name) { return !name.empty() && name[0] == '/'; }

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
  return home;
}

bool FolderWritable(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string PerUserProgramDirectory() {
  // A relative XDG_CONFIG_HOME is invalid and to be ignored.
  std::string base = Env("XDG_CONFIG_HOME");
  if (!IsAbsolutePath(base)) base = AddBackslash(HomeDirectory()) + ".config";
  return AddBackslash(base) + "alertwell";
}

std::optional<std::string> NativeWindowsDirectory() { return std::nullopt; }

}  // namespace alertwell
