#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace alertwell {

// Where the lock of a settings folder lives: in the folder itself when it is
// writable, else in the user's runtime folder under a name made from the
// folder's path, so that two folders never share a lock.
QString InstanceLockPath(const QString& settingsDir);

// Keeps a second copy of the program away from one settings folder. Only a
// lock held by a live copy keeps the folder: a lock whose process is gone,
// or one that is empty, unreadable or names another machine while no process
// holds it open, is taken over.
class SingleInstance {
 public:
  enum class Outcome { Acquired, Running, CannotWrite };

  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // The lock goes with the object (start-up takes it before the window exists).
  SingleInstance(SingleInstance&&) noexcept;
  SingleInstance& operator=(SingleInstance&&) noexcept;

  // Acquired when this copy holds the lock now (also when it held it
  // already); Running when a live copy holds it; CannotWrite when the lock
  // file cannot be made (see failure()).
  Outcome Acquire(const QString& settingsDir);
  void Release();
  // After CannotWrite: the lock file's path and why it failed.
  const QString& lockPath() const { return path_; }
  const QString& failure() const { return failure_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  QString path_;
  QString failure_;
};

}  // namespace alertwell
