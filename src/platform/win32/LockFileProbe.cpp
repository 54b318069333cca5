// The lock-file probe on Windows: a running copy's QLockFile keeps its file
// open and shares it for reading only, so that opening it for writing fails
// with a sharing violation while that copy lives, and only then.
#include "platform/LockFileProbe.h"

#include <windows.h>

namespace alertwell {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

LockFileProbe::LockFileProbe(const std::string& path) : path_(path) {
  // Shared with nobody: while the probe holds the file, no copy reads a
  // half-judged lock or takes it.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    state_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? State::kMissing
                                                                            : State::kHeld;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  state_ = State::kFree;
}

LockFileProbe::~LockFileProbe() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

void LockFileProbe::RemoveFile() {
  if (state_ != State::kFree || handle_ == -1) return;
  // Marked for deletion through the probe's own handle, and gone as that
  // closes: no other copy can have opened it in between.
  FILE_DISPOSITION_INFO dispose{};
  dispose.DeleteFile = TRUE;
  SetFileInformationByHandle(AsHandle(handle_), FileDispositionInfo, &dispose, sizeof dispose);
  CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

}  // namespace alertwell
