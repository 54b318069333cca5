// Repeated saves into one IniFile: the text of erased and overwritten lines is
// reclaimed and its memory reused, which must never disturb the lines kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/TestEnvironment.h"
#include "model/IniFile.h"
#include "model/TextEncoding.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

class IniFileRewriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("ini_rewrite");
    ASSERT_NE(dir_, "");
    path_ = dir_ + "/Alertwell.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::string dir_;
  std::string path_;
};

TEST_F(IniFileRewriteTest, RepeatedSavesKeepEveryOtherLineAndReadBackTheLatestValues) {
  Put(
      "; heading\r\norphan=1\r\n"
      "[Settings 32]\r\n  UseVar = 1 \r\n; about the window\r\n\r\n"
      "[Templates]\r\nTemplateCount=0\r\n"
      "[Window]\r\nLeft=10\r\n; end\r\n");
  IniFile ini(path_);
  std::string left;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::string entry(120, static_cast<char>('a' + round));
    ASSERT_TRUE(ini.EraseSection("TEMPLATES"));
    for (int i = 0; i < 1000; ++i) {
      ASSERT_TRUE(ini.WriteString("Templates", "Template" + std::to_string(i), entry));
    }
    ASSERT_TRUE(ini.WriteString("templates", "TemplateCount", "1000"));
    ASSERT_TRUE(ini.WriteString("settings 32", "usevar", std::to_string(round)));
    ASSERT_TRUE(ini.WriteString("Settings 32", "NewKey", "v" + std::to_string(round)));
    // Overwriting one key again and again drops text as well.
    for (int n = 0; n < 200; ++n) {
      left = std::to_string(n) + std::string(400, 'x');
      ASSERT_TRUE(ini.WriteString("window", "LEFT", left));
    }
    EXPECT_EQ(ini.ReadString("Templates", "template0", ""), entry);
    EXPECT_EQ(ini.ReadString("Templates", "Template999", ""), entry);
    EXPECT_EQ(ini.ReadString("Templates", "Template1000", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("Settings 32", "UseVar", -1), round);
    EXPECT_EQ(ini.ReadString("Window", "Left", ""), left);
    EXPECT_EQ(ini.ReadString("", "orphan", "unreachable"), "unreachable");
  }
  ASSERT_TRUE(ini.Commit());

  std::string expected =
      "; heading\r\norphan=1\r\n"
      "[Settings 32]\r\nUseVar=3\r\nNewKey=v3\r\n; about the window\r\n\r\n"
      "[Window]\r\nLeft=" + left + "\r\n; end\r\n[Templates]\r\n";
  for (int i = 0; i < 1000; ++i) {
    expected += "Template" + std::to_string(i) + "=" + std::string(120, 'd') + "\r\n";
  }
  expected += "TemplateCount=1000\r\n";
  EXPECT_EQ(Get(), expected);
}

TEST_F(IniFileRewriteTest, ADecodedWindows1252FileSurvivesRepeatedSaves) {
  Put("[S]\r\ncafe=Caf\xE9\r\n[Big]\r\n");
  IniFile ini(path_);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(ini.EraseSection("Big"));
    for (int i = 0; i < 2000; ++i) {
      ASSERT_TRUE(ini.WriteString("Big", "k" + std::to_string(i), std::string(60, 'z')));
    }
  }
  EXPECT_EQ(ini.ReadString("S", "cafe", ""), "Caf\u00e9");
  ASSERT_TRUE(ini.Commit());
  const std::string written = Get();
  EXPECT_EQ(written.rfind("[S]\r\ncafe=Caf\u00e9\r\n[Big]\r\nk0=", 0), 0u);
}

// Long ASCII runs are checked several bytes at a time; a sequence that is
// not plain ASCII must be judged the same wherever it falls in such a run.
// A section made anew writes the file that erasing it and writing each key
// would, and reads and takes further writes like any other.
TEST_F(IniFileRewriteTest, AReplacedSectionIsWrittenAsKeyByKeyWritesWould) {
  const std::string before =
      "[Templates]\r\nTemplate000=old\r\n[Settings 32]\r\nUseVar=1\r\n"
      "[templates]\r\nTemplate001=older\r\n";
  const auto fill = [](IniFile& ini, bool replace) {
    const std::pair<const char*, const char*> keys[] = {
        {"Template000", " edge blanks "}, {"Template001", "line\nbreak"}, {"TemplateCount", "2"}};
    if (replace) {
      IniFile::SectionWriter section = ini.ReplaceSection("Templates");
      for (const auto& [key, value] : keys) EXPECT_TRUE(section.Add(key, value));
      EXPECT_FALSE(section.Add("bad=key", "x"));
    } else {
      ini.EraseSection("Templates");
      for (const auto& [key, value] : keys) ini.WriteString("Templates", key, value);
    }
  };
  std::string expected;
  for (const bool replace : {false, true}) {
    Put(before);
    IniFile ini(path_);
    fill(ini, replace);
    EXPECT_EQ(ini.ReadString("TEMPLATES", "template001", ""), "line break");
    ASSERT_TRUE(ini.WriteString("Templates", "Template000", "new"));
    ASSERT_TRUE(ini.WriteString("Templates", "Added", "1"));
    ASSERT_TRUE(ini.Commit());
    if (replace) {
      EXPECT_EQ(Get(), expected);
    } else {
      expected = Get();
    }
  }
  EXPECT_EQ(expected,
            "[Settings 32]\r\nUseVar=1\r\n[Templates]\r\nTemplate000=new\r\n"
            "Template001=line break\r\nTemplateCount=2\r\nAdded=1\r\n");
}

// A value added in parts is written and read as the joined value would be,
// quotes, blanks, line breaks and NULs included.
TEST_F(IniFileRewriteTest, AValueInPartsIsWrittenAsTheJoinedValue) {
  const std::vector<std::vector<std::string>> values = {
      {"Quit||Really quit?", "|1|4|0|0"}, {" edge", "x"},     {"x", "edge "},
      {"\"quoted", "\""},                  {"'single", "'"},   {"", "\"", "", "\""},
      {"line\nbreak", "|1"},               {"cut", std::string("\0there", 6)},
      {"", ""},                             {" ", "\t"},        {"\"", ""},
      {"a", "", "b"},
  };
  for (const auto& parts : values) {
    std::string joined;
    for (const std::string& part : parts) joined += part;
    SCOPED_TRACE(::testing::PrintToString(joined));
    std::string expected;
    std::string expectedRead;
    for (const bool inParts : {false, true}) {
      Put("[Other]\r\nx=1\r\n");
      IniFile ini(path_);
      if (inParts) {
        const std::vector<std::string_view> views(parts.begin(), parts.end());
        ASSERT_TRUE(ini.ReplaceSection("S").Add("k", views));
      } else {
        ASSERT_TRUE(ini.WriteString("S", "k", joined));
      }
      const std::string read = ini.ReadString("S", "k", "(default)");
      ASSERT_TRUE(ini.Commit());
      if (!inParts) {
        expected = Get();
        expectedRead = read;
        continue;
      }
      EXPECT_EQ(Get(), expected);
      EXPECT_EQ(read, expectedRead);
      EXPECT_EQ(IniFile(path_).ReadString("S", "k", "(default)"), expectedRead);
    }
  }
}

// The backup a save keeps is the replaced file, whole, and stays so however
// the settings file changes afterwards; a backup name that is a link gets
// the old file in its target, the link left as it is.
TEST_F(IniFileRewriteTest, ASaveKeepsTheFileItReplacesAsTheBackup) {
  const std::string backup = dir_ + "/Alertwell.bak";
  const std::string elsewhere = dir_ + "/elsewhere.bak";
#ifdef _WIN32
  const bool linkCases[] = {false};  // symbolic links and POSIX modes are not there
#else
  const bool linkCases[] = {false, true};
#endif
  for (const bool backupIsLink : linkCases) {
    SCOPED_TRACE(backupIsLink ? "backup name is a link" : "plain backup");
    fs::remove(backup);
    fs::remove(elsewhere);
    if (backupIsLink) fs::create_symlink(elsewhere, backup);
    Put("[Settings 32]\r\nUseVar=1\r\n");
    fs::permissions(path_, fs::perms(0640));
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString("Settings 32", "UseVar", "2"));
    ASSERT_TRUE(ini.CommitKeepingOld(backup));
    EXPECT_EQ(Get(), "[Settings 32]\r\nUseVar=2\r\n");
    ASSERT_TRUE(ini.WriteString("Settings 32", "UseVar", "3"));
    ASSERT_TRUE(ini.Commit());
    std::ifstream in(backup, std::ios::binary);
    std::ostringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "[Settings 32]\r\nUseVar=1\r\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(backup).permissions(), fs::perms(0640));
#endif
    EXPECT_EQ(fs::is_symlink(backup), backupIsLink);
  }
  // No file yet: nothing to keep, and the save goes through.
  fs::remove(path_);
  fs::remove(backup);
  IniFile fresh(path_);
  ASSERT_TRUE(fresh.WriteString("Settings 32", "UseVar", "1"));
  ASSERT_TRUE(fresh.CommitKeepingOld(backup));
  EXPECT_FALSE(fs::exists(backup));
}

TEST(TextEncodingTest, Utf8ValidationSeesEverySequenceInLongAsciiRuns) {
  struct Case {
    std::string sequence;
    bool valid;
  };
  const Case cases[] = {
      {"\xC3\xA9", true},     {"\xF0\x9F\x98\x80", true}, {"\x80", false},
      {"\xE2\x82", false},    {"\xED\xA0\x80", false},    {"\xE9", false},
  };
  for (const Case& c : cases) {
    for (std::size_t before = 0; before < 18; ++before) {
      for (const std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{11}}) {
        const std::string text = std::string(before, 'a') + c.sequence + std::string(after, 'b');
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(IsValidUtf8(text), c.valid);
      }
    }
  }
}

}  // namespace
}  // namespace alertwell
