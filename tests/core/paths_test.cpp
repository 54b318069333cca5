#include "model/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace alertwell {
namespace {

namespace fs = std::filesystem;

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

class PathsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paths_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "WINEPREFIX"}) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
    }
  }
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "WINEPREFIX"}) {
      const auto it = saved_.find(name);
      if (it == saved_.end()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, it->second.c_str(), 1);
      }
    }
    std::error_code ec;
    fs::permissions(dir_ + "/exe", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  std::string dir_;
  std::map<std::string, std::string> saved_;
};

TEST_F(PathsFolderTest, ProgramDirectoryChoice) {
  ::setenv("HOME", (dir_ + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  const std::string exe = dir_ + "/exe";
  fs::create_directory(exe);

  EXPECT_EQ(ResolveProgramDirectory(dir_ + "/chosen", exe), dir_ + "/chosen");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, exe), exe);  // writable: portable use
  Touch(exe + "/Alertwell.ini");
  ::chmod(exe.c_str(), 0555);
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, exe), exe);  // holds the settings

  // An install folder we cannot write to (here: one that is not there).
  const std::string installed = dir_ + "/usr/bin";
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/config/alertwell");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, ""), dir_ + "/config/alertwell");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/home/.config/alertwell");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ResolveProgramDirectory(std::nullopt, installed), dir_ + "/home/.config/alertwell");
  EXPECT_FALSE(fs::exists(dir_ + "/home"));  // choosing creates nothing
}

TEST_F(PathsFolderTest, EnsureDirectory) {
  EXPECT_TRUE(EnsureDirectory(dir_ + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/c"));
  EXPECT_TRUE(EnsureDirectory(dir_ + "/a/b/c"));
  Touch(dir_ + "/file");
  EXPECT_FALSE(EnsureDirectory(dir_ + "/file"));
  EXPECT_FALSE(EnsureDirectory(dir_ + "/file/sub"));
}

TEST_F(PathsFolderTest, ShippedFilesPreferTheProgramDirectory) {
  const std::string program = dir_ + "/program", data = dir_ + "/data";
  fs::create_directory(program);
  fs::create_directory(data);
  Touch(data + "/header.txt");
  Touch(data + "/copy.wav");
  Touch(program + "/copy.wav");
  EXPECT_EQ(FindShippedFile(program, data, "header.txt"), data + "/header.txt");
  EXPECT_EQ(FindShippedFile(program, data, "copy.wav"), program + "/copy.wav");
  EXPECT_EQ(FindShippedFile(program, data, "missing.hlp"), program + "/missing.hlp");
  EXPECT_EQ(FindShippedFile(program, "", "header.txt"), program + "/header.txt");
  EXPECT_EQ(FindShippedFile(program, data, "/abs/x.wav"), "/abs/x.wav");
}

TEST_F(PathsFolderTest, WindowsDirectoryAndVbIniMatchWithoutCase) {
  const std::string prefix = dir_ + "/prefix";
  fs::create_directories(prefix + "/Drive_C/WINDOWS");
  ::setenv("WINEPREFIX", (prefix + "/").c_str(), 1);
  const std::string windows = WindowsDirectory();
  EXPECT_EQ(windows, prefix + "/Drive_C/WINDOWS");
  EXPECT_EQ(VbIniPath(windows), windows + "/vb.ini");
  Touch(windows + "/VB.INI");
  EXPECT_EQ(VbIniPath(windows), windows + "/VB.INI");

  ::unsetenv("WINEPREFIX");
  ::setenv("HOME", (dir_ + "/home").c_str(), 1);
  EXPECT_EQ(WindowsDirectory(), dir_ + "/home/.wine/drive_c/windows");
  EXPECT_EQ(VbIniPath(dir_ + "/nowhere"), dir_ + "/nowhere/vb.ini");
}

}  // namespace
}  // namespace alertwell
