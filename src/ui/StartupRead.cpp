#include "ui/StartupRead.h"

#include <cstddef>
#include <future>
#include <utility>

#include "model/Paths.h"
#include "platform/ProcessSetup.h"
#include "ui/TemplateListOrder.h"

namespace alertwell {

namespace {

StartupRead::Result ReadAndOrder(const std::string& iniPath, const QLocale& locale) {
  StartupRead::Result result;
  result.listLocale = locale;
  result.stored = ReadStoredSettings(iniPath, VbIniPath(WindowsDirectory()));
  const std::vector<TemplateRecord>& templates = result.stored.templates;
  std::size_t bytes = 0;
  for (const TemplateRecord& record : templates) bytes += record.name().size();
  result.listNames.Reserve(templates.size(), bytes);
  for (const TemplateRecord& record : templates) result.listNames.AppendUtf8(record.name());
  const std::vector<std::size_t> order =
      TemplateListOrder(TemplateListCollator(locale), result.listNames);
  result.listNames.Reorder(order);
  result.listSlots.reserve(order.size());
  for (std::size_t slot : order) result.listSlots.push_back(static_cast<int>(slot));
  ReleaseFreedHeap();
  return result;
}

}  // namespace

StartupRead::StartupRead(const std::string& settingsDir, const QLocale& locale)
    : iniPath_(SettingsFilePath(settingsDir)) {
  const QString folder = QString::fromStdString(settingsDir);
  std::promise<bool> locked;
  locked_ = locked.get_future().share();
  try {
    result_ = std::async(std::launch::async, [this, folder, locale,
                                              locked = std::move(locked)]() mutable {
      bool held = false;
      try {
        held = lock_.Acquire(folder) == SingleInstance::Outcome::Acquired;
      } catch (...) {
        locked.set_value(false);
        throw;
      }
      locked.set_value(held);
      return held ? ReadAndOrder(iniPath_, locale) : Result();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the lock is tried here, and the window reads the
    // file itself.
    std::promise<bool> here;
    locked_ = here.get_future().share();
    lock_.Acquire(folder);
    here.set_value(false);
  }
}

StartupRead::~StartupRead() {
  if (result_.valid()) result_.wait();
}

bool StartupRead::started() {
  try {
    return locked_.get();
  } catch (...) {
    return false;  // the try itself failed: the window tries again
  }
}

SingleInstance StartupRead::TakeLock() {
  started();
  return std::move(lock_);
}

StartupRead::Result StartupRead::Take() { return result_.get(); }

}  // namespace alertwell
