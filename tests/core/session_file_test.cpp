#include "model/SessionFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeMessageService.h"

namespace alertwell {
namespace {

using testing::FakeMessageService;

TEST(SessionFile, BackupPathReplacesTheLastThreeCharacters) {
  const struct {
    const char* ini;
    const char* backup;
  } cases[] = {
      {"/home/u/Alertwell.ini", "/home/u/Alertwell.bak"},
      {"C:\\VB\\ALERTWELL.INI", "C:\\VB\\ALERTWELL.bak"},
      {"a.ini", "a.bak"},
      {"ini", "bak"},
      {"ab", "abbak"},  // too short to lose three characters
      {"", "bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupPathOf(c.ini), c.backup) << c.ini;
}

TEST(SessionFile, OffScreenCornerComesBackToItsHome) {
  const struct {
    std::int64_t stored;
    int start, size;
    std::int64_t placed;
  } cases[] = {
      {5000, 0, 1024, 5000},
      {15360, 0, 1024, 15360},  // on the far edge: still on screen
      {15361, 0, 1024, 1000},
      {30000, 1024, 1024, 30000},  // a second screen to the right
      {-500, 0, 1024, -500},       // off the near edge is kept
      {9'000'000'000, 0, 1024, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnScreenTwips(c.stored, c.start, c.size), c.placed) << c.stored;
  }
}

TEST(SessionFile, StoredPlaceSurvivesTheRoundTripThroughPixels) {
  EXPECT_EQ(PixelsOfTwips(1000), 67);
  EXPECT_EQ(StoredTwips(67, 67, 1000), 1000);  // not moved: the stored twips
  EXPECT_EQ(StoredTwips(68, 67, 1000), 1020);  // moved: the pixels in twips
  EXPECT_EQ(PixelsOfTwips(-22), -1);
  EXPECT_EQ(PixelsOfTwips(9'000'000'000'000), std::numeric_limits<int>::max() / 2);
}

TEST(SessionFile, OnlyTheFirstSuccessfulWriteOfARunKeepsTheBackup) {
  RunBackup backup;
  std::vector<std::string> log;
  bool succeeds = false;
  auto write = [&] {
    return backup.Write(
        "/s/Alertwell.ini", [&] { log.push_back("commit"); return succeeds; },
        [&](const std::string& path) { log.push_back("keep old as " + path); return succeeds; });
  };
  EXPECT_FALSE(write());  // refused: the next write tries the backup again
  succeeds = true;
  EXPECT_TRUE(write());
  EXPECT_TRUE(write());
  succeeds = false;
  EXPECT_FALSE(write());  // a refusal after the backup never replaces it
  const std::vector<std::string> expected = {"keep old as /s/Alertwell.bak",
                                             "keep old as /s/Alertwell.bak", "commit", "commit"};
  EXPECT_EQ(log, expected);
}

// Reads fail while `failures` lasts; records what the read asked for.
class FakeRead : public SettingsReadHost {
 public:
  explicit FakeRead(int failures) : failures_(failures) {}
  void Read() override {
    ++reads;
    if (failures_-- > 0) throw std::runtime_error("bad line 3");
  }
  std::string IniPath() const override { return "/s/Alertwell.ini"; }
  void Restore(const std::string& from, const std::string& to) override {
    log.push_back("restore " + from + " -> " + to);
  }
  void Forget() override { log.push_back("forget"); }

  int reads = 0;
  std::vector<std::string> log;

 private:
  int failures_;
};

TEST(SessionFile, ReadThatSucceedsAsksNothing) {
  FakeRead read(0);
  FakeMessageService messages;
  EXPECT_TRUE(ReadSettingsRestoringBackup(read, messages));
  EXPECT_EQ(read.reads, 1);
  EXPECT_TRUE(messages.events.empty());
}

TEST(SessionFile, DamagedFileIsRestoredFromBackupOnOk) {
  FakeRead read(2);
  FakeMessageService messages;
  messages.Script({IdOk, IdOk});
  EXPECT_TRUE(ReadSettingsRestoringBackup(read, messages));
  EXPECT_EQ(read.reads, 3);
  const std::vector<std::string> expected = {
      "restore /s/Alertwell.bak -> /s/Alertwell.ini", "forget",
      "restore /s/Alertwell.bak -> /s/Alertwell.ini", "forget"};
  EXPECT_EQ(read.log, expected);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_TRUE(messages.boxes[0].beepedBefore);
  EXPECT_EQ(messages.boxes[0].text,
            "Error reading the /s/Alertwell.ini. The file may be damaged.\n\n"
            "Error description: bad line 3\n\nTry to restore from backup file?");
  EXPECT_EQ(messages.boxes[0].style, MsgStyle::OkCancel + MsgStyle::Critical);
  EXPECT_EQ(messages.boxes[0].title, kProgramTitle);
}

TEST(SessionFile, CancelGivesUpWithoutTouchingTheFile) {
  FakeRead read(1);
  FakeMessageService messages;
  messages.Script({IdCancel});
  EXPECT_FALSE(ReadSettingsRestoringBackup(read, messages));
  EXPECT_EQ(read.reads, 1);
  EXPECT_TRUE(read.log.empty());
}

}  // namespace
}  // namespace alertwell
