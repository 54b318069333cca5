#pragma once
#include <cstdint>
#include <string>

namespace alertwell {

// Tells whether another process holds the lock file at `path`: a running
// copy of the program keeps its lock file open under an exclusive advisory
// lock (POSIX), or open with the file shared for reading only (Windows).
// Whatever the probe cannot judge it reports as kHeld, so that nothing is
// removed on a guess.
class LockFileProbe {
 public:
  enum class State { kMissing, kHeld, kFree };

  explicit LockFileProbe(const std::string& path);
  ~LockFileProbe();
  LockFileProbe(const LockFileProbe&) = delete;
  LockFileProbe& operator=(const LockFileProbe&) = delete;

  // kFree: the probe itself now holds the lock, until it is destroyed.
  State state() const { return state_; }
  // Removes the file while the probe holds its lock (kFree only).
  void RemoveFile();

 private:
  std::string path_;
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 for none
  State state_ = State::kHeld;
};

}  // namespace alertwell
