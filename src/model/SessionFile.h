#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "model/MessageService.h"

namespace alertwell {

// What start-up and shut-down decide about the settings file and the
// window's stored place, apart from the window that carries them out.

// The backup beside the settings file: its name with "bak" for the last
// three characters (Alertwell.ini -> Alertwell.bak).
std::string BackupPathOf(const std::string& iniPath);

// The off-screen rule for one axis: a stored corner past the far edge of
// the screen (given in pixels) comes back to 1000 twips.
std::int64_t OnScreenTwips(std::int64_t storedTwips, int screenStart, int screenSize);

// Stored twips to whole pixels, for values of any size.
int PixelsOfTwips(std::int64_t twips);

// The twips written at shut-down: a window left where start-up put it keeps
// its stored value, since twips do not survive the round trip through whole
// pixels (1000 would become 1005).
std::int64_t StoredTwips(int pixels, int placedPixels, std::int64_t placedTwips);

// The window's side of reading the settings file at start-up.
class SettingsReadHost {
 public:
  virtual ~SettingsReadHost() = default;
  // One pass over the file; throws with the cause when it cannot be read.
  virtual void Read() = 0;
  // The settings file's path, as the last pass found it.
  virtual std::string IniPath() const = 0;
  // Replaces the file with its backup (a failure shows at the next pass).
  virtual void Restore(const std::string& backupPath, const std::string& iniPath) = 0;
  // Drops what the failed pass left behind.
  virtual void Forget() = 0;
};

// Reads until a pass succeeds (true) or the user declines to restore the
// backup after a failed one (false). Each failure beeps and asks.
bool ReadSettingsRestoringBackup(SettingsReadHost& host, MessageService& messages);

// One backup a run, taken by its first write: through the whole run the
// backup holds the file as start-up found it, whatever was saved since.
class RunBackup {
 public:
  // Replaces the file through `commit`, or, until a write of this run has
  // succeeded, through `commitKeepingOld`, which keeps the replaced file
  // under the backup path it is given. True when the file was replaced.
  bool Write(const std::string& iniPath, const std::function<bool()>& commit,
             const std::function<bool(const std::string& backupPath)>& commitKeepingOld);

 private:
  bool backedUp_ = false;
};

// The texts of the start-up and shut-down failures.
std::string AlreadyRunningText();
std::string LockFailureText(const std::string& lockPath, const std::string& description);
std::string ReadFailureText(const std::string& iniPath, const std::string& description);
std::string WriteFailureText(const std::string& iniPath, const std::string& description);

}  // namespace alertwell
