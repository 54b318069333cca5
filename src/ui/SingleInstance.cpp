#include "ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include "platform/LockFileProbe.h"

namespace alertwell {

QString InstanceLockPath(const QString& settingsDir) {
  const QFileInfo folder(settingsDir);
  if (folder.isDir() && folder.isWritable()) {
    return QDir(settingsDir).filePath(QStringLiteral("Alertwell.lock"));
  }
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  const QString canonical = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                                 : folder.canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QDir(runtime).filePath(QStringLiteral("alertwell-") + QString::fromLatin1(hash) +
                                QStringLiteral(".lock"));
}

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;

namespace {

// Does a live process hold the lock that `lock` failed to take? Qt has
// already taken over a readable lock of this machine whose process is gone;
// what it leaves is a live copy here, or a lock it cannot judge (empty,
// garbage, another machine's). A live copy keeps its lock file open and
// locked against others, so the file is judged by that (LockFileProbe). One that nobody holds is
// removed, while held, so that the next try makes it afresh.
bool HeldByLiveCopy(const QString& path, QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  QString app;
  const auto ours = [&] {
    return lock.getLockInfo(&pid, &host, &app) &&
           (host.isEmpty() || host == QSysInfo::machineHostName());
  };
  if (ours()) return true;
  LockFileProbe probe(QFile::encodeName(path).toStdString());
  if (probe.state() != LockFileProbe::State::kFree) {
    return probe.state() == LockFileProbe::State::kHeld;
  }
  // A copy that has just made the file writes its name into it at once.
  QThread::msleep(50);
  if (ours()) return true;
  probe.RemoveFile();
  return false;
}

QString LockFailure(QLockFile::LockError error) {
  if (error == QLockFile::PermissionError) return QStringLiteral("Permission denied");
  return QStringLiteral("The file could not be written (the disk may be full)");
}

}  // namespace

SingleInstance::Outcome SingleInstance::Acquire(const QString& settingsDir) {
  if (lock_ && lock_->isLocked()) return Outcome::Acquired;
  path_ = InstanceLockPath(settingsDir);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto lock = std::make_unique<QLockFile>(path_);
    // A live copy keeps its lock however old the file is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      return Outcome::Acquired;
    }
    if (lock->error() != QLockFile::LockFailedError) {
      failure_ = LockFailure(lock->error());
      return Outcome::CannotWrite;
    }
    if (HeldByLiveCopy(path_, *lock)) return Outcome::Running;
  }
  return Outcome::Running;
}

void SingleInstance::Release() {
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace alertwell
