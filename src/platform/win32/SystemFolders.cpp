// The system's folders on Windows.
#include "model/SystemFolders.h"

#include <cstdlib>

#include <windows.h>

#include "model/Paths.h"

namespace alertwell {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

char PathSeparator() { return '\\'; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }

std::string HomeDirectory() { return Env("USERPROFILE"); }

bool FolderWritable(const std::string& dir) {
  const DWORD attrs = GetFileAttributesA(dir.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string PerUserProgramDirectory() {
  std::string base = Env("APPDATA");
  if (base.empty()) base = AddBackslash(HomeDirectory()) + "AppData\\Roaming";
  return AddBackslash(base) + "Alertwell";
}

std::optional<std::string> NativeWindowsDirectory() {
  std::string buffer(MAX_PATH, '\0');
  UINT n = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  buffer.resize(n < buffer.size() ? n : 0);
  while (buffer.size() > 3 && IsPathSeparator(buffer.back())) buffer.pop_back();
  return buffer;
}

}  // namespace alertwell
