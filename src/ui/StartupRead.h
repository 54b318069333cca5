#pragma once
#include <QLocale>
#include <QString>
#include <future>
#include <string>
#include <vector>

#include "model/StoredSettings.h"
#include "ui/SingleInstance.h"
#include "ui/TemplateListNames.h"

namespace alertwell {

// Start-up takes the settings folder's lock and, once it holds it, reads the
// settings file and puts its templates in list order, on a thread of its own
// while Qt starts and the window is being built (making the lock file waits
// for the disk). Reading only under the lock keeps the guarantee of reading
// later: a copy that is still saving holds the lock, so the file read is
// never one it is about to replace.
class StartupRead {
 public:
  struct Result {
    StoredSettings stored;
    TemplateListNames listNames;     // the template names in list order
    std::vector<int> listSlots;      // the slot of each
    QLocale listLocale;              // the locale of that order
  };

  // Tries the lock of `settingsDir`; when it is taken, reads its
  // Alertwell.ini (and vb.ini). The list order follows `locale`.
  StartupRead(const std::string& settingsDir, const QLocale& locale);
  ~StartupRead();
  StartupRead(const StartupRead&) = delete;
  StartupRead& operator=(const StartupRead&) = delete;

  // True when the lock was taken and the read started; waits for the try.
  bool started();
  const std::string& iniPath() const { return iniPath_; }
  // The lock, held or not, for the window to keep; waits for the try.
  SingleInstance TakeLock();
  // Waits for the thread and hands over what it read; rethrows what reading
  // or parsing threw. Once only, and only when started().
  Result Take();

 private:
  SingleInstance lock_;  // the thread's until `locked_` is ready
  std::string iniPath_;
  std::shared_future<bool> locked_;
  std::future<Result> result_;
};

}  // namespace alertwell
