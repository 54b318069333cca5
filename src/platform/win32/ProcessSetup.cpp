// The program's start-up on Windows: no signals to catch (a console's
// Ctrl+C ends the program as before), no heap to tune.
#include "platform/ProcessSetup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <windows.h>

namespace alertwell {

std::string ExecutableDirectory(const char* argv0) {
  std::string buffer(MAX_PATH, '\0');
  DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  while (n == buffer.size()) {
    buffer.resize(buffer.size() * 2);
    n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  std::error_code error;
  std::filesystem::path exe =
      n == 0 ? std::filesystem::absolute(argv0, error) : std::filesystem::path(buffer.substr(0, n));
  return exe.parent_path().string();
}

void SetProcessEnvironment(const std::string& name, const std::string& value) {
  // Through the C library, so that its getenv() sees the value too.
  _putenv((name + "=" + value).c_str());
}

void KeepLargeBlocksInHeap() {}

void ReleaseFreedHeap() {}

void IgnoreFileSizeLimitSignal() {}

int CatchCloseSignals() { return -1; }

void DrainCloseSignals(int) {}

}  // namespace alertwell
