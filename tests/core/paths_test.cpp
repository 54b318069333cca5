#include "model/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fakes/TestEnvironment.h"
#include "model/SystemFolders.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
TEST(PathsTest, AddBackslashAndAbsoluteNames) {
  EXPECT_EQ(AddBackslash("C:\\aw"), "C:\\aw\\");
  EXPECT_EQ(AddBackslash("C:\\aw\\"), "C:\\aw\\");
  EXPECT_EQ(AddBackslash("C:/aw/"), "C:/aw/");
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"copy.wav", "C:\\aw\\copy.wav"},
      {"sounds\\copy.wav", "C:\\aw\\sounds\\copy.wav"},
      {"D:\\x.wav", "D:\\x.wav"},
      {"d:x.wav", "d:x.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileInProgramDirectory("C:\\aw", c.name), c.expected);
    EXPECT_EQ(FileInProgramDirectory("C:\\aw\\", c.name), c.expected);
  }
}
#else
TEST(PathsTest, AddBackslashAndAbsoluteNames) {
  EXPECT_EQ(AddBackslash(""), "/");
  EXPECT_EQ(AddBackslash("/"), "/");
  EXPECT_EQ(AddBackslash("/opt/alertwell"), "/opt/alertwell/");
  EXPECT_EQ(AddBackslash("/opt/alertwell/"), "/opt/alertwell/");

  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"copy.wav", "/opt/aw/copy.wav"},
      {"sounds/copy.wav", "/opt/aw/sounds/copy.wav"},
      {"/usr/share/sounds/x.wav", "/usr/share/sounds/x.wav"},
      {"C:\\x.wav", "/opt/aw/C:\\x.wav"},  // a drive letter means nothing here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileInProgramDirectory("/opt/aw", c.name), c.expected);
    EXPECT_EQ(FileInProgramDirectory("/opt/aw/", c.name), c.expected);
  }
  EXPECT_EQ(FileInProgramDirectory("/", "Alertwell.ini"), "/Alertwell.ini");
}
#endif

class PathsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("paths_test");
    ASSERT_NE(dir_, "");
    for (const char* name : kVariables) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
    }
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      const auto it = saved_.find(name);
      if (it == saved_.end()) {
        testing::UnsetEnv(name);
      } else {
        testing::SetEnv(name, it->second);
      }
    }
    std::error_code ec;
    for (const char* made : {"/exe", "/read-only"}) {
      fs::permissions(dir_ + made, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "WINEPREFIX", "APPDATA"};
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  std::string dir_;
  std::map<std::string, std::string> saved_;
};

#ifdef _WIN32
TEST_F(PathsFolderTest, ProgramDirectoryChoice) {
  testing::SetEnv("APPDATA", dir_ + "\\roaming");
  const std::string exe = dir_ + "\\exe";
  fs::create_directory(exe);
  EXPECT_EQ(ResolveProgramDirectory(dir_ + "\\chosen", exe), dir_ + "\\chosen");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, exe), exe);  // writable: portable use
  const std::string installed = dir_ + "\\Program Files\\Alertwell";
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "\\roaming\\Alertwell");
  EXPECT_FALSE(fs::exists(dir_ + "\\roaming"));  // choosing creates nothing
}
#else
TEST_F(PathsFolderTest, ProgramDirectoryChoice) {
  testing::SetEnv("HOME", (dir_ + "/home"));
  testing::SetEnv("XDG_CONFIG_HOME", (dir_ + "/config"));
  const std::string exe = dir_ + "/exe";
  fs::create_directory(exe);

  EXPECT_EQ(ResolveProgramDirectory(dir_ + "/chosen", exe), dir_ + "/chosen");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, exe), exe);  // writable: portable use
  Touch(exe + "/Alertwell.ini");
  fs::permissions(exe, fs::perms(0555));
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, exe), exe);  // holds the settings

  // An install folder we cannot write to (here: one that is not there).
  const std::string installed = dir_ + "/usr/bin";
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/config/alertwell");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, ""), dir_ + "/config/alertwell");
  testing::SetEnv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/home/.config/alertwell");
  testing::UnsetEnv("XDG_CONFIG_HOME");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/home/.config/alertwell");
  EXPECT_FALSE(fs::exists(dir_ + "/home"));  // choosing creates nothing
}
#endif

TEST_F(PathsFolderTest, EnsureDirectory) {
  EXPECT_TRUE(EnsureDirectory(dir_ + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/c"));
  EXPECT_TRUE(EnsureDirectory(dir_ + "/a/b/c"));
  Touch(dir_ + "/file");
  EXPECT_FALSE(EnsureDirectory(dir_ + "/file"));
  EXPECT_FALSE(EnsureDirectory(dir_ + "/file/sub"));
}

// Tried, not guessed from the folder being there: an install folder the user
// may not write to is no place for the settings.
TEST_F(PathsFolderTest, FolderWritableTriesToCreateAFile) {
  Touch(dir_ + "/file");
  EXPECT_TRUE(FolderWritable(dir_));
  EXPECT_TRUE(FolderWritable(dir_ + "/"));
  EXPECT_FALSE(FolderWritable(dir_ + "/missing"));
  EXPECT_FALSE(FolderWritable(dir_ + "/file"));
  EXPECT_FALSE(FolderWritable(""));
  // The trial leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A folder made read-only binds every user but root, and nobody on
  // Windows, where a folder's read-only attribute means nothing; then the
  // folder scripts/windows-tests.sh makes immutable stands in.
  std::string unwritable = dir_ + "/read-only";
  fs::create_directory(unwritable);
  fs::permissions(unwritable, fs::perms(0555));
  if (std::ofstream(unwritable + "/x")) {
    fs::remove(unwritable + "/x");
    const char* prepared = std::getenv("ALERTWELL_TEST_UNWRITABLE_DIR");
    unwritable = prepared != nullptr ? prepared : "";
  }
  if (unwritable.empty()) {
    GTEST_SKIP() << "no folder this user cannot write to (scripts/windows-tests.sh makes one)";
  }
  ASSERT_TRUE(fs::is_directory(unwritable)) << unwritable;
  EXPECT_FALSE(FolderWritable(unwritable)) << unwritable;
}

TEST_F(PathsFolderTest, ShippedFilesPreferTheProgramDirectory) {
  const std::string program = dir_ + "/program", data = dir_ + "/data";
#ifdef _WIN32
  const std::string kSep = "\\", kAbsolute = "C:\\abs\\x.wav";
#else
  const std::string kSep = "/", kAbsolute = "/abs/x.wav";
#endif
  fs::create_directory(program);
  fs::create_directory(data);
  Touch(data + kSep + "header.txt");
  Touch(data + kSep + "copy.wav");
  Touch(program + kSep + "copy.wav");
  EXPECT_EQ(FindShippedFile(program, data, "header.txt"), data + kSep + "header.txt");
  EXPECT_EQ(FindShippedFile(program, data, "copy.wav"), program + kSep + "copy.wav");
  EXPECT_EQ(FindShippedFile(program, data, "missing.hlp"), program + kSep + "missing.hlp");
  EXPECT_EQ(FindShippedFile(program, "", "header.txt"), program + kSep + "header.txt");
  EXPECT_EQ(FindShippedFile(program, data, kAbsolute), kAbsolute);
}

TEST_F(PathsFolderTest, WindowsDirectoryAndVbIniMatchWithoutCase) {
#ifdef _WIN32
  GTEST_SKIP() << "finds the Windows folder of a Wine prefix, which Windows asks the system for";
#else
  const std::string prefix = dir_ + "/prefix";
  fs::create_directories(prefix + "/Drive_C/WINDOWS");
  testing::SetEnv("WINEPREFIX", (prefix + "/"));
  const std::string windows = WindowsDirectory();
  EXPECT_EQ(windows, prefix + "/Drive_C/WINDOWS");
  EXPECT_EQ(VbIniPath(windows), windows + "/vb.ini");
  Touch(windows + "/VB.INI");
  EXPECT_EQ(VbIniPath(windows), windows + "/VB.INI");

  testing::UnsetEnv("WINEPREFIX");
  testing::SetEnv("HOME", (dir_ + "/home"));
  EXPECT_EQ(WindowsDirectory(), dir_ + "/home/.wine/drive_c/windows");
  EXPECT_EQ(VbIniPath(dir_ + "/nowhere"), dir_ + "/nowhere/vb.ini");
#endif
}

}  // namespace
}  // namespace alertwell
