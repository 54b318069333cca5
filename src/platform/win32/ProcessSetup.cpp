// The program's start-up on Windows: no signals to catch (a console's
// Ctrl+C ends the program as before), no heap to tune.
#include "platform/ProcessSetup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <io.h>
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

namespace {

bool Connected(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void PrepareStandardStreams() {
  // Redirected streams (a file, a pipe) are used as they are.
  const bool out = Connected(STD_OUTPUT_HANDLE);
  const bool err = Connected(STD_ERROR_HANDLE);
  if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
    if (!err) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace alertwell
