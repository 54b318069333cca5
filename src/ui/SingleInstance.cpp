#include "ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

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

bool SingleInstance::Acquire(const QString& settingsDir) {
  if (lock_ && lock_->isLocked()) return true;
  auto lock = std::make_unique<QLockFile>(InstanceLockPath(settingsDir));
  // A live copy keeps its lock however old the file is; only a lock whose
  // process is gone counts as stale.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  return true;
}

void SingleInstance::Release() {
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace alertwell
