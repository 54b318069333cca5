// A save that dies half-way, or runs out of space, must leave the previous
// file whole: the settings file is replaced as a whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "model/TemplateRecord.h"

namespace fs = std::filesystem;
using namespace alertwell;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces [Templates] with `count` templates tagged `tag`, in memory.
void WriteTemplates(IniFile& ini, int count, const std::string& tag) {
  ini.EraseSection(kTemplatesSection);
  for (int i = 0; i < count; ++i) {
    TemplateRecord record;
    record.name = tag + " template " + std::to_string(i);
    record.message = "Message " + std::to_string(i) + "%NL% with a second line";
    ini.WriteString(kTemplatesSection, TemplateKey(i), FormatTemplateEntry(record));
  }
  ini.WriteString(kTemplatesSection, "TemplateCount", std::to_string(count));
}

// The content a save of `count` templates tagged `tag` writes.
std::string SavedContent(const fs::path& path, int count, const std::string& tag) {
  IniFile ini(path.string());
  WriteTemplates(ini, count, tag);
  EXPECT_TRUE(ini.Commit());
  return Slurp(path);
}

// A saving child writes a byte to `reports` after each finished save, so
// that kills are timed from its progress rather than the clock alone: on a
// loaded machine a save takes many times longer. False when the child ended.
bool WaitForSaves(int reports, int count) {
  char byte;
  for (int i = 0; i < count; ++i) {
    if (::read(reports, &byte, 1) != 1) return false;
  }
  return true;
}

void ReportSave(int reports) {
  const char byte = 1;
  if (::write(reports, &byte, 1) != 1) _exit(4);
}

// Every entry of the file loads.
void ExpectLoads(const fs::path& path, int count) {
  IniFile ini(path.string());
  ASSERT_EQ(ini.ReadInteger(kTemplatesSection, "TemplateCount", -1), count);
  for (int i = 0; i < count; ++i) {
    ASSERT_NO_THROW(ParseTemplateEntry(ini.ReadString(kTemplatesSection, TemplateKey(i), "")));
  }
}

class CrashDuringSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("alertwell-crash-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ini = dir / "Alertwell.ini";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  fs::path ini;
};

}  // namespace

TEST_F(CrashDuringSave, KilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  constexpr int kTemplates = 1000;
  const std::string newContent = SavedContent(ini, kTemplates, "new");
  const auto start = std::chrono::steady_clock::now();
  const std::string oldContent = SavedContent(ini, kTemplates, "old");
  ASSERT_NE(oldContent, newContent);
  // Kills spread over a save as long as one takes on this machine, now.
  const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  const auto spread = static_cast<unsigned>(std::max<long long>(oneSave.count(), 1000));

  std::mt19937 random(12345);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 60; ++round) {
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      // Save the two versions in turn until killed, as configuration OK and
      // shut-down do: read afresh, change, replace.
      for (int i = 0;; ++i) {
        IniFile file(ini.string());
        WriteTemplates(file, kTemplates, i % 2 == 0 ? "new" : "old");
        if (!file.Commit()) _exit(3);
        ReportSave(reports[1]);
      }
    }
    close(reports[1]);
    // From the start, or after the first or second save: old, new and old
    // again are each on disk for a while.
    WaitForSaves(reports[0], round % 3);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
    kill(child, SIGKILL);
    close(reports[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

    const std::string now = Slurp(ini);
    ASSERT_TRUE(now == oldContent || now == newContent) << "round " << round << ": a torn file";
    (now == oldContent ? sawOld : sawNew)++;
    ExpectLoads(ini, kTemplates);
  }
  // Both versions were seen, so kills landed between and during saves.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);

  // The next save clears the temporary copies the killed ones left behind.
  IniFile again(ini.string());
  ASSERT_TRUE(again.Commit());
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename(), "Alertwell.ini") << "left behind: " << entry.path();
  }
}

// The backup a save keeps of the file it replaces: at every instant the
// settings file and the backup are each a whole version, never torn.
TEST_F(CrashDuringSave, KilledWhileKeepingTheOldFileLeavesBothWhole) {
  constexpr int kTemplates = 1000;
  const fs::path backup = dir / "Alertwell.bak";
  const std::string newContent = SavedContent(ini, kTemplates, "new");
  const std::string oldContent = SavedContent(ini, kTemplates, "old");
  std::mt19937 random(54321);
  int sawBackup = 0;
  for (int round = 0; round < 40; ++round) {
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      for (int i = 0;; ++i) {
        IniFile file(ini.string());
        WriteTemplates(file, kTemplates, i % 2 == 0 ? "new" : "old");
        if (!file.CommitKeepingOld(backup.string())) _exit(3);
        ReportSave(reports[1]);
      }
    }
    close(reports[1]);
    // Every other round from the first kept backup on, the others from the start.
    WaitForSaves(reports[0], round % 2);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(child, SIGKILL);
    close(reports[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
    const std::string now = Slurp(ini);
    ASSERT_TRUE(now == oldContent || now == newContent) << "round " << round << ": a torn file";
    if (fs::exists(backup)) {
      const std::string kept = Slurp(backup);
      ASSERT_TRUE(kept == oldContent || kept == newContent) << "round " << round << ": torn backup";
      ++sawBackup;
    }
  }
  EXPECT_GT(sawBackup, 0);
  // The next save clears what the killed ones left behind.
  IniFile again(ini.string());
  ASSERT_TRUE(again.CommitKeepingOld(backup.string()));
  for (const auto& entry : fs::directory_iterator(dir)) {
    const auto name = entry.path().filename();
    EXPECT_TRUE(name == "Alertwell.ini" || name == "Alertwell.bak") << "left behind: " << name;
  }
}

TEST_F(CrashDuringSave, KilledWhileSavingSettingsKeepsTheTemplates) {
  const std::string before = SavedContent(ini, 200, "kept");
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GeneratorSettings settings;
      for (int i = 0;; ++i) {
        settings.LastCommand = i % 2 ? "Beep" : "DoEvents";
        if (!SaveSettings(settings, ini.string())) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ExpectLoads(ini, 200);
    IniFile file(ini.string());
    const std::string last = file.ReadString(kSettingsSection, "LastCommand", "");
    EXPECT_TRUE(last.empty() || last == "Beep" || last == "DoEvents") << last;
  }
  (void)before;
}

TEST_F(CrashDuringSave, AWriteThatRunsOutOfSpaceFailsAndKeepsTheOldFile) {
  const std::string before = SavedContent(ini, 50, "small");
  // A child whose files may not grow beyond 4 KiB stands in for a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    IniFile file(ini.string());
    file.WriteString(kSettingsSection, "LastCommand", std::string(100000, 'x'));
    std::string error;
    const bool ok = file.Commit(&error);
    _exit(ok ? 1 : (error.empty() ? 2 : 0));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no description of the failure";
  EXPECT_EQ(Slurp(ini), before);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename(), "Alertwell.ini") << "left behind: " << entry.path();
  }
}

TEST_F(CrashDuringSave, AFullFileSystemFailsAndKeepsTheOldFile) {
  const fs::path mountPoint = dir / "small";
  fs::create_directories(mountPoint);
  if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  const fs::path file = mountPoint / "Alertwell.ini";
  const std::string before = SavedContent(file, 20, "small");
  IniFile ini2(file.string());
  ini2.WriteString(kSettingsSection, "LastCommand", std::string(200000, 'x'));
  std::string error;
  EXPECT_FALSE(ini2.Commit(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Slurp(file), before);
  umount(mountPoint.c_str());
}
