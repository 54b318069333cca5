#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace alertwell {

// Where the lock of a settings folder lives: in the folder itself when it is
// writable, else in the user's runtime folder under a name made from the
// folder's path, so that two folders never share a lock.
QString InstanceLockPath(const QString& settingsDir);

// Keeps a second copy of the program away from one settings folder. The lock
// names the process that holds it, so the lock of a copy that crashed counts
// as stale and is taken over.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // The lock goes with the object (start-up takes it before the window exists).
  SingleInstance(SingleInstance&&) noexcept;
  SingleInstance& operator=(SingleInstance&&) noexcept;

  // True when this copy holds the lock now (also when it held it already);
  // false when another running copy holds it, or the lock cannot be made.
  bool Acquire(const QString& settingsDir);
  void Release();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace alertwell
