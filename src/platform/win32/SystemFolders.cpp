// The system's folders on Windows.
#include "model/SystemFolders.h"

#include <cstdlib>
#include <string>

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
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  // Only a file made there tells: the folder's access list (Program Files,
  // for a user without elevation) or a read-only medium refuses it, while
  // a folder's read-only attribute means nothing. The file goes when its
  // handle closes, even if the program dies in between.
  const std::string prefix = dir + (IsPathSeparator(dir.back()) || dir.back() == ':' ? "" : "\\") +
                             ".alertwell-write-test-" + std::to_string(GetCurrentProcessId()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string probe = prefix + std::to_string(GetTickCount() + attempt);
    const HANDLE file = CreateFileA(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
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
