// Replacing a file on Windows: a new file beside it, flushed, moved over it.
#include "model/FileReplace.h"

#include <algorithm>
#include <string>
#include <utility>

#include <windows.h>

#include "model/IniFile.h"

namespace alertwell {

namespace {

std::string ParentFolder(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);
  if (path[cut] == ':') return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string BaseName(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

std::string LastErrorText(DWORD code) {
  char buffer[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "Windows error " + std::to_string(code) : text;
}

}  // namespace

bool WriteReplacing(const std::string& path, std::span<const std::string_view> pieces,
                    const std::string&, std::string* error, const std::string& backupPath) {
  if (error != nullptr) error->clear();
  const DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(error, "Is a directory");
    if ((attrs & FILE_ATTRIBUTE_READONLY) != 0)
      return Fail(error, LastErrorText(ERROR_ACCESS_DENIED));
  }
  const std::string folder = ParentFolder(path);
  const std::string prefix =
      folder + (folder.back() == '\\' || folder.back() == '/' || folder.back() == ':' ? "" : "\\") +
      "." + BaseName(path) + ".";
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount() + attempt);
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Fail(error, LastErrorText(GetLastError()));

  bool ok = true;
  DWORD code = 0;
  for (const std::string_view content : pieces) {
    std::size_t done = 0;
    while (ok && done < content.size()) {
      const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1u << 20);
      DWORD written = 0;
      if (!WriteFile(file, content.data() + done, static_cast<DWORD>(chunk), &written, nullptr)) {
        ok = false;
        code = GetLastError();
      }
      done += written;
    }
  }
  if (ok && !FlushFileBuffers(file)) {
    ok = false;
    code = GetLastError();
  }
  CloseHandle(file);
  if (ok && !backupPath.empty() && attrs != INVALID_FILE_ATTRIBUTES) {
    CopyFileAtomically(path, backupPath);
  }
  if (ok && !MoveFileExA(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temp.c_str());
    return Fail(error, LastErrorText(code));
  }
  return true;
}


void SetSlowSaveForTests(long) {}

}  // namespace alertwell
