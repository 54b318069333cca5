// A save that dies half-way, or runs out of space, must leave the previous
// file whole: the settings file is replaced as a whole or not at all.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(CrashDuringSave, KilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  GTEST_SKIP() << "kills forked saving processes; Windows has no fork";
}
#else
#include <poll.h>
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
    record.SetName(tag + " template " + std::to_string(i));
    record.SetMessage("Message " + std::to_string(i) + "%NL% with a second line");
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

// A child that saves in a loop until killed and reports each save on a
// pipe, one byte each: the kills are timed from what it has done, whatever
// the machine's load.
class SavingChild {
 public:
  // `save(i)` makes the i-th save, i = 1, 2, ...; false ends the child.
  template <typename Save>
  explicit SavingChild(Save save) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      for (int i = 1;; ++i) {
        if (!save(i)) _exit(3);
        if (write(fds[1], "s", 1) != 1) _exit(4);
      }
    }
    close(fds[1]);
    reports_ = fds[0];
  }
  ~SavingChild() {
    if (pid_ > 0 && status_ == -1) Kill();
    if (reports_ >= 0) close(reports_);
  }
  bool started() const { return pid_ > 0; }

  // Waits for `count` reports in all, within a bound no machine needs.
  bool AwaitSaves(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (saved_ < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{reports_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      if (!ReadReport()) return false;
    }
    return true;
  }

  // Kills the child; then saved() counts every save it reported.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    while (ReadReport()) {
    }
  }
  int saved() const { return saved_; }
  bool killed() const { return WIFSIGNALED(status_); }
  int status() const { return status_; }

 private:
  bool ReadReport() {
    char byte = 0;
    if (read(reports_, &byte, 1) != 1) return false;
    ++saved_;
    return true;
  }
  pid_t pid_ = -1;
  int reports_ = -1;
  int saved_ = 0;
  int status_ = -1;
};

TEST_F(CrashDuringSave, KilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  constexpr int kTemplates = 1000;
  // Three versions, so that a whole file is also the right one: the one the
  // last reported save wrote, or the next.
  std::string versions[3];
  versions[1] = SavedContent(ini, kTemplates, "second");
  versions[2] = SavedContent(ini, kTemplates, "third");
  const auto start = std::chrono::steady_clock::now();
  versions[0] = SavedContent(ini, kTemplates, "first");
  ASSERT_NE(versions[0], versions[1]);
  ASSERT_NE(versions[1], versions[2]);
  // Kills spread over three saves as long as one takes here, from the
  // moment the child has reported none, one or two saves.
  const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  const auto spread = static_cast<unsigned>(std::max<long long>(3 * oneSave.count(), 3000));

  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    // Save the versions in turn until killed, as configuration OK and
    // shut-down do: read afresh, change, replace.
    SavingChild child([&](int i) {
      IniFile file(ini.string());
      static const char* const kTags[] = {"first", "second", "third"};
      WriteTemplates(file, kTemplates, kTags[i % 3]);
      return file.Commit();
    });
    ASSERT_TRUE(child.started());
    const bool reported = child.AwaitSaves(round % 3);
    if (reported) std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
    child.Kill();
    const int saved = child.saved();
    ASSERT_TRUE(reported) << "round " << round << ": the child reported " << saved << " saves";
    ASSERT_TRUE(child.killed()) << "the saving child ended by itself: " << child.status();

    const std::string now = Slurp(ini);
    const int from = saved % 3;
    ASSERT_TRUE(now == versions[from] || now == versions[(from + 1) % 3])
        << "round " << round << " after " << saved << " saves: "
        << (std::find(std::begin(versions), std::end(versions), now) == std::end(versions)
                ? "a torn file"
                : "an earlier version");
    ExpectLoads(ini, kTemplates);
    // The next round starts from the first version again.
    if (now != versions[0]) SavedContent(ini, kTemplates, "first");
  }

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
    SavingChild child([&](int i) {
      IniFile file(ini.string());
      WriteTemplates(file, kTemplates, i % 2 == 1 ? "new" : "old");
      return file.CommitKeepingOld(backup.string());
    });
    ASSERT_TRUE(child.started());
    // After the first save the backup is there: at least every other round
    // sees it, whatever the load.
    const bool reported = child.AwaitSaves(round % 2);
    if (reported) std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    child.Kill();
    ASSERT_TRUE(reported) << "round " << round << ": the child reported no save";
    ASSERT_TRUE(child.killed()) << "the saving child ended by itself: " << child.status();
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
#endif
