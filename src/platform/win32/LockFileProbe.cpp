// The lock-file probe on Windows: the lock file holds no advisory lock to
// test (QLockFile judges it by itself there), so the probe says it is held.
#include "platform/LockFileProbe.h"

namespace alertwell {

LockFileProbe::LockFileProbe(const std::string& path) : path_(path) {}

LockFileProbe::~LockFileProbe() = default;

void LockFileProbe::RemoveFile() {}

}  // namespace alertwell
