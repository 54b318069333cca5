// The lock-file probe on POSIX systems: flock().
#include "platform/LockFileProbe.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace alertwell {

LockFileProbe::LockFileProbe(const std::string& path) : path_(path) {
  handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle_ < 0) {
    state_ = errno == ENOENT ? State::kMissing : State::kHeld;
    return;
  }
  state_ = ::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0 ? State::kFree : State::kHeld;
}

LockFileProbe::~LockFileProbe() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void LockFileProbe::RemoveFile() {
  if (state_ == State::kFree) ::unlink(path_.c_str());
}

}  // namespace alertwell
