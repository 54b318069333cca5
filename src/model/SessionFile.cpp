#include "model/SessionFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace alertwell {
namespace {
constexpr std::int64_t kTwipsPerPixel = 15;
constexpr std::int64_t kHomeTwips = 1000;
}  // namespace

std::string BackupPathOf(const std::string& iniPath) {
  if (iniPath.size() < 3) return iniPath + "bak";
  return iniPath.substr(0, iniPath.size() - 3) + "bak";
}

std::int64_t OnScreenTwips(std::int64_t storedTwips, int screenStart, int screenSize) {
  const std::int64_t farEdge =
      (std::int64_t{screenStart} + std::int64_t{screenSize}) * kTwipsPerPixel;
  return storedTwips > farEdge ? kHomeTwips : storedTwips;
}

int PixelsOfTwips(std::int64_t twips) {
  const double pixels = std::round(static_cast<double>(twips) / kTwipsPerPixel);
  const double limit = static_cast<double>(std::numeric_limits<int>::max() / 2);
  return static_cast<int>(std::clamp(pixels, -limit, limit));
}

std::int64_t StoredTwips(int pixels, int placedPixels, std::int64_t placedTwips) {
  return pixels == placedPixels ? placedTwips : std::int64_t{pixels} * kTwipsPerPixel;
}

bool ReadSettingsRestoringBackup(SettingsReadHost& host, MessageService& messages) {
  for (;;) {
    std::string description;
    try {
      host.Read();
      return true;
    } catch (const std::exception& e) {
      description = e.what();
    } catch (...) {
      description = "Unknown error";
    }
    messages.Beep();
    const std::string iniPath = host.IniPath();
    const int answer = messages.Show(ReadFailureText(iniPath, description),
                                     MsgStyle::OkCancel + MsgStyle::Critical, kProgramTitle);
    if (answer != IdOk) return false;
    host.Restore(BackupPathOf(iniPath), iniPath);
    host.Forget();
  }
}

bool RunBackup::Write(const std::string& iniPath, const std::function<bool()>& commit,
                      const std::function<bool(const std::string& backupPath)>& commitKeepingOld) {
  if (backedUp_) return commit();
  backedUp_ = commitKeepingOld(BackupPathOf(iniPath));
  return backedUp_;
}

std::string AlreadyRunningText() { return "I'm already running..."; }

std::string LockFailureText(const std::string& lockPath, const std::string& description) {
  return "Cannot create the lock file " + lockPath +
         ", which keeps a second copy of the program away from the same "
         "settings. Check that its folder can be written and that the disk "
         "is not full." +
         "\n\n" + "Error description: " + description;
}

std::string ReadFailureText(const std::string& iniPath, const std::string& description) {
  return "Error reading the " + iniPath + ". The file may be damaged." + "\n\n" +
         "Error description: " + description + "\n\n" + "Try to restore from backup file?";
}

std::string WriteFailureText(const std::string& iniPath, const std::string& description) {
  return "Cannot write to file " + iniPath +
         ". Check if the file is on read-only media and enable writing." + "\n\n" +
         "Error description: " + description;
}

}  // namespace alertwell
