#include "model/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/SystemFolders.h"
#include "model/Text.h"

namespace alertwell {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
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
  if (!path.empty() && IsPathSeparator(path.back())) return path;
  return path + PathSeparator();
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
  return PerUserProgramDirectory();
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
  if (std::optional<std::string> native = NativeWindowsDirectory()) return *native;
  std::string prefix = Env("WINEPREFIX");
  if (prefix.empty()) prefix = AddBackslash(HomeDirectory()) + ".wine";
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  std::string drive = FindEntry(prefix, "drive_c");
  if (drive.empty()) return AddBackslash(prefix) + "drive_c/windows";
  std::string windows = FindEntry(drive, "windows");
  return windows.empty() ? AddBackslash(drive) + "windows" : windows;
}

std::string VbIniPath(const std::string& windowsDir) {
  const std::string found = FindEntry(windowsDir, "vb.ini");
  return found.empty() ? AddBackslash(windowsDir) + "vb.ini" : found;
}

}  // namespace alertwell
