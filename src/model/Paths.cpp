#include "model/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace alertwell {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeDirectory() {
#ifdef _WIN32
  std::string home = Env("USERPROFILE");
#else
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
#endif
  return home;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FolderWritable(const std::string& dir) {
#ifdef _WIN32
  const DWORD attrs = GetFileAttributesA(dir.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  std::error_code ec;
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

// The entry of `dir` whose name equals `name` without regard to case; empty
// when there is none.
std::string FindEntry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  const std::string exact = AddBackslash(dir) + name;
  if (fs::exists(exact, ec)) return exact;
  const std::string wanted = AsciiLowerCase(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (AsciiLowerCase(entry) == wanted) return AddBackslash(dir) + entry;
  }
  return {};
}

}  // namespace

std::string AddBackslash(const std::string& path) {
  if (!path.empty() && IsSeparator(path.back())) return path;
  return path + kPathSeparator;
}

bool IsAbsolutePath(const std::string& name) {
#ifdef _WIN32
  return name.size() >= 2 && name[1] == ':';
#else
  return !name.empty() && name[0] == '/';
#endif
}

std::string FileInProgramDirectory(const std::string& programDir, const std::string& name) {
  return IsAbsolutePath(name) ? name : AddBackslash(programDir) + name;
}

std::string ResolveProgramDirectory(const std::optional<std::string>& dirOption,
                                    const std::string& executableDir) {
  if (dirOption && !dirOption->empty()) return *dirOption;
  if (!executableDir.empty() &&
      (FileExists(SettingsFilePath(executableDir)) || FolderWritable(executableDir))) {
    return executableDir;
  }
#ifdef _WIN32
  std::string base = Env("APPDATA");
  if (base.empty()) base = AddBackslash(HomeDirectory()) + "AppData\\Roaming";
  return AddBackslash(base) + "Alertwell";
#else
  // A relative XDG_CONFIG_HOME is invalid and to be ignored.
  std::string base = Env("XDG_CONFIG_HOME");
  if (!IsAbsolutePath(base)) base = AddBackslash(HomeDirectory()) + ".config";
  return AddBackslash(base) + "alertwell";
#endif
}

std::string SettingsFilePath(const std::string& programDir) {
  return AddBackslash(programDir) + "Alertwell.ini";
}

bool EnsureDirectory(const std::string& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool EntryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string FindShippedFile(const std::string& programDir, const std::string& dataDir,
                            const std::string& name) {
  const std::string own = FileInProgramDirectory(programDir, name);
  if (IsAbsolutePath(name) || dataDir.empty() || FileExists(own)) return own;
  const std::string shipped = AddBackslash(dataDir) + name;
  return FileExists(shipped) ? shipped : own;
}

std::string WindowsDirectory() {
#ifdef _WIN32
  std::string buffer(MAX_PATH, '\0');
  UINT n = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  buffer.resize(n < buffer.size() ? n : 0);
  while (buffer.size() > 3 && IsSeparator(buffer.back())) buffer.pop_back();
  return buffer;
#else
  std::string prefix = Env("WINEPREFIX");
  if (prefix.empty()) prefix = AddBackslash(HomeDirectory()) + ".wine";
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  std::string drive = FindEntry(prefix, "drive_c");
  if (drive.empty()) return AddBackslash(prefix) + "drive_c/windows";
  std::string windows = FindEntry(drive, "windows");
  return windows.empty() ? AddBackslash(drive) + "windows" : windows;
#endif
}

std::string VbIniPath(const std::string& windowsDir) {
  const std::string found = FindEntry(windowsDir, "vb.ini");
  return found.empty() ? AddBackslash(windowsDir) + "vb.ini" : found;
}

}  // namespace alertwell
