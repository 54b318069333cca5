/*
 * Checks how settings are read from an INI file, changed in memory and saved, and how raw bytes
 * become text, by writing exact bytes to disk and comparing what comes back. The fixture gives
 * each test a temporary folder and a path in it, with helpers that put and get bytes without
 * translating line ends. A typical test puts a file, opens it through the reader, queries it, then
 * writes, commits and opens it afresh, so that memory and disk are compared with each other.
 * Changes reach the disk only at the commit, and a fresh reader is what proves they got there.
 * Checks that give up rights or lower process limits run in a forked child, since neither can be
 * undone in the test process. Where a test depends on POSIX features, the Windows build skips that
 * part.
 */
#include "model/IniFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "fakes/TestEnvironment.h"
#include "model/TextEncoding.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Exit codes of the forked checks below: 0 is the expected outcome.
int OpenAsOrdinaryUser(const std::string& path) {
  // Root ignores file modes, so the child gives up root before it opens the file. Exit code 3
  // means that this preparation failed, which keeps it apart from a wrong result of the check
  // itself.
  if (::geteuid() == 0 && ::setuid(65534) != 0) return 3;
  try {
    IniFile ini(path);
  } catch (const SettingsError& e) {
    // Throwing is not enough: an exception with an empty message exits with 2, and a file that
    // opens without an exception ends in the 1 below.
    return std::string(e.what()).empty() ? 2 : 0;
  }
  return 1;
}

// Tries to write 1 MiB under a limit of 4096 bytes, so the write breaks off part way, as it would
// on a full disk. Lowering the hard limit cannot be taken back by an ordinary process, so this
// must run in a child.
int WriteBeyondFileSizeLimit(const std::string& path) {
  // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that the
  // code under test can report.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
  std::string why;
  const bool ok = ReplaceFileAtomically(path, std::string(1 << 20, 'x'), &why);
  // 1 says that the write wrongly succeeded, 2 that it failed without giving a reason, 0 that it
  // failed and said why.
  return ok ? 1 : why.empty() ? 2 : 0;
}
#endif

class IniFileTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works with an empty folder
  // name. The settings file itself is not created: a test that puts nothing starts from a missing
  // file.
  void SetUp() override {
    dir_ = testing::MakeTempDir("ini_test");
    ASSERT_NE(dir_, "");
    path_ = dir_ + "/Alertwell.ini";
  }
  // Owner rights are added first because a folder without them could not be emptied. The error
  // code overloads keep a failed cleanup from throwing out of the teardown.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  void Put(const std::string& bytes) { Put(path_, bytes); }
  static void Put(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the next line opens it. Binary mode keeps CR and LF as given on Windows too, and an existing
    // file is truncated.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Get() const { return Get(path_); }
  // A file that cannot be opened gives an empty string, so comparing with "" does not tell a
  // missing file from an empty one.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a plain
    // list. Tests use that list to show that a save leaves no temporary file behind.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::string path_;
};

// An optional minus and the digits after it count, and reading stops at the first other character:
// "12abc" gives 12, "1 2" gives 1. Text that starts with no digit gives 0, as do "+5" and "-",
// while an empty or blank value gives the default, 7. Numbers out of range stop at the nearest
// 32-bit limit.
TEST_F(IniFileTest, ReadIntegerFollowsTheDigitRule) {
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"abc", 0},          {"", 7},          {"   ", 7},
      {"-1", -1},          {"12abc", 12},    {"-", 0},
      {"+5", 0},           {"007", 7},       {"1 2", 1},
      {"0x10", 0},         {"-0", 0},        {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},             {"99999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},            {"-99999999999999999999999", INT32_MIN},
  };
  std::string text = "[S]\r\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The index makes each key unique, so one file holds all the cases: the empty value in the
    // second case becomes "k1=" and must read as 7.
    text += "k" + std::to_string(i) + "=" + cases[i].value + "\r\n";
  }
  Put(text);
  const IniFile ini(path_);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    EXPECT_EQ(ini.ReadInteger("S", "k" + std::to_string(i), 7), cases[i].expected);
  }
  EXPECT_EQ(ini.ReadInteger("S", "absent", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Absent", "k0", 7), 7);
}

TEST_F(IniFileTest, LookupMatchesNamesWithoutCaseAndFirstMatchWins) {
  // "UseVar" and "usevar" differ only in case, and so do the two headers, so one file shows both
  // that case is ignored and that the first match wins. The last line has no line end and must
  // still be read.
  Put(
      "orphan=before any section\n"
      "[Settings 32]\n"
      "  UseVar  =  1  \n"
      "usevar=2\n"
      "Empty=\n"
      "Blank=   \t\n"
      "Spaced = a  b \n"
      "[settings 32]\n"
      "Later=3\n"
      "[Other]\n"
      "orphan=in other");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("SETTINGS 32", "USEVAR", 9), 1);
  EXPECT_EQ(ini.ReadString("settings 32", "usevar", "d"), "1");
  // Blanks around the value go, but the two inside it stay.
  EXPECT_EQ(ini.ReadString("Settings 32", "Spaced", "d"), "a  b");
  EXPECT_EQ(ini.ReadString("Settings 32", "Empty", "d"), "d");
  EXPECT_EQ(ini.ReadString("Settings 32", "Blank", "d"), "d");
  // A second section of the same name is not consulted.
  EXPECT_EQ(ini.ReadString("Settings 32", "Later", "d"), "d");
  // Keys above the first section belong to none.
  EXPECT_EQ(ini.ReadString("Other", "orphan", "d"), "in other");
  // An empty section name does not reach the keys above the first header either.
  EXPECT_EQ(ini.ReadString("", "orphan", "d"), "d");
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndCommitCreatesItWithCrLf) {
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  EXPECT_TRUE(ini.WriteString("Settings 32", "VarCapt", "Capt$"));
  EXPECT_TRUE(ini.WriteString("Templates", "TemplateCount", "0"));
  // This key belongs to the section made first, although another was added in between. The commit
  // must therefore put it under the existing header and not start a second section of that name.
  EXPECT_TRUE(ini.WriteString("Settings 32", "VarMsg", "Msg$"));
  // The text is filled beforehand to show that a successful commit clears it.
  std::string error = "stale";
  ASSERT_TRUE(ini.Commit(&error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Get(),
            "[Settings 32]\r\nVarCapt=Capt$\r\nVarMsg=Msg$\r\n[Templates]\r\nTemplateCount=0\r\n");
}

TEST_F(IniFileTest, RewriteKeepsCommentsUnknownLinesBomAndCrLf) {
  const std::string original =
      "\xEF\xBB\xBF; written by hand\r\n"
      "[Settings 32]\r\n"
      "  UseVar = 0 \r\n"
      "; keep me\r\n"
      "Unknown=stays\r\n"
      "this line is neither\r\n"
      "[broken header\r\n"
      "\r\n"
      "[Templates]\r\n"
      "TemplateCount=0\r\n"
      "\r\n"
      "[Elsewhere]\r\n"
      "x=1\r\n";
  Put(original);
  {
    // A commit without any write must give the file back byte for byte, including the blanks
    // around "UseVar" that a changed line loses below.
    IniFile untouched(path_);
    ASSERT_TRUE(untouched.Commit());
    EXPECT_EQ(Get(), original);
  }
  IniFile ini(path_);
  // Names are given in another case on purpose: the existing line must be found and changed, not a
  // second one added.
  ASSERT_TRUE(ini.WriteString("settings 32", "usevar", "1"));
  ASSERT_TRUE(ini.WriteString("Settings 32", "New", "v"));
  ASSERT_TRUE(ini.WriteString("Templates", "Template000", "a|b|0|0|1|0"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_EQ(Get(),
            "\xEF\xBB\xBF; written by hand\r\n"
            "[Settings 32]\r\n"
            "UseVar=1\r\n"  // the file's spelling of the key survives
            "; keep me\r\n"
            "Unknown=stays\r\n"
            "this line is neither\r\n"  // a key without a value, as Windows reads it
            "[broken header\r\n"
            "New=v\r\n"  // after the last key, before the trailing lines
            "\r\n"
            "[Templates]\r\n"
            "TemplateCount=0\r\n"
            "Template000=a|b|0|0|1|0\r\n"
            "\r\n"
            "[Elsewhere]\r\n"
            "x=1\r\n");
  EXPECT_EQ(IniFile(path_).ReadString("Settings 32", "UseVar", ""), "1");
}

TEST_F(IniFileTest, RewriteKeepsLfLineEndsAndAddsAMissingFinalOne) {
  Put("[S]\nk=1\nj=2");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "j", ""), "2");
  ASSERT_TRUE(ini.WriteString("S", "k", "3"));
  ASSERT_TRUE(ini.Commit());
  // The untouched last line gains the LF it lacked, and the rewrite uses the file's own LF, not
  // the CR LF of a new file.
  EXPECT_EQ(Get(), "[S]\nk=3\nj=2\n");
}

TEST_F(IniFileTest, AStrayCrAtTheEndOfAValueIsNoPartOfIt) {
  // LF line ends, with lines that end in CR LF and CR CR LF: the rewrite in
  // LF ends must read back the same values.
  Put("[S]\nk=v\r\r\ne=\r\nj= 2 \r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
  EXPECT_EQ(ini.ReadString("S", "e", "d"), "d");
  EXPECT_EQ(ini.ReadString("S", "j", ""), "2");
  // Adding a key forces the lines to be written again. Without a change the commit would not test
  // whether the stray CRs alter the values.
  ASSERT_TRUE(ini.WriteString("S", "added", "1"));
  ASSERT_TRUE(ini.Commit());
  const IniFile again(path_);
  for (const char* key : {"k", "e", "j"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(again.ReadString("S", key, "d"), ini.ReadString("S", key, "d"));
  }
}

TEST_F(IniFileTest, WrittenValuesReadBackAsTheFileWouldGiveThem) {
  IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("S", "multi", "one\r\ntwo\nthree"));
  ASSERT_TRUE(ini.WriteString("S", "padded", "  x  "));
  ASSERT_TRUE(ini.WriteString("S", "empty", ""));
  // CR and LF each turn into one blank, so "one\r\ntwo" gets two blanks and "two\nthree" gets one.
  // The value in memory already has this form before the commit, as the loop below relies on.
  EXPECT_EQ(ini.ReadString("S", "multi", ""), "one  two three");
  EXPECT_EQ(ini.ReadString("S", "padded", ""), "  x  ");
  EXPECT_EQ(ini.ReadString("S", "empty", "d"), "d");
  ASSERT_TRUE(ini.Commit());
  const IniFile again(path_);
  for (const char* key : {"multi", "padded", "empty"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(again.ReadString("S", key, "d"), ini.ReadString("S", key, "d"));
  }
}

// Windows' profile reader is the reference for files written or edited there.
TEST_F(IniFileTest, ReadsTheFileAsWindowsReadsIt) {
  // Entries holding a NUL are built with an explicit length, because a plain literal would end at
  // the NUL: "[S]\nk=a \0b\n" counts 11 bytes.
  const struct {
    std::string file;
    const char* key;
    std::string expected;  // "(default)" when the key reads as absent or empty
  } cases[] = {
      // A bare CR ends a line: CR-only files, and a stray CR that would join keys.
      {"[S]\rk=1\rj=2\r", "j", "2"},
      {"[S]\r\nk=1\rj=2\r\n", "j", "2"},
      {"[S]\r\nk=1\rj=2\r\n", "k", "1"},
      {"[S]\nk=v\r\r\nj=2\n", "k", "v"},
      {"[S]\r[T]\rk=t\r", "k", "(default)"},
      // One pair of enclosing quotes goes.
      {"[S]\nk=\"vbCrLf\"\n", "k", "vbCrLf"},
      {"[S]\nk = 'single' \n", "k", "single"},
      {"[S]\nk=\" padded \"\n", "k", " padded "},
      {"[S]\nk=\"\"quoted\"\"\n", "k", "\"quoted\""},
      {"[S]\nk=\"inner\"quote\"\n", "k", "inner\"quote"},
      {"[S]\nk=\"\"\n", "k", "(default)"},
      {"[S]\nk=\"\n", "k", "\""},
      {"[S]\nk=\"mixed'\n", "k", "\"mixed'"},
      {"[S]\nk=\"open\n", "k", "\"open"},
      {"[S]\nk=a\"b\"\n", "k", "a\"b\""},
      // A NUL ends a value; a Ctrl-Z at the end of the file is no part of it.
      {std::string("[S]\nk=a \0b\n", 11), "k", "a "},
      {std::string("[S]\nk=\0b\n", 9), "k", "(default)"},
      {"[S]\r\nk=last\x1A", "k", "last"},
      {"[S]\r\nk=last\r\n\x1A", "k", "last"},
      // Elsewhere a Ctrl-Z is a blank: before a header it hides no section.
      {"[T]\r\nk=t\r\n\x1A[S]\r\nk=s\r\n", "k", "s"},
      {"[S]\r\n\x1Ak\x1A=\x1Av\x1A\r\n", "k", "v"},
      {"[S]\r\nk=\v v \f\r\n", "k", "v"},
      // A line without "=" is a key without a value: it hides a later one.
      {"[S]\r\n k \r\nk=v\r\n", "k", "(default)"},
      // A header's name ends at its last "]".
      {"[S]x]\r\nk=s\r\n[S]\r\nk=t\r\n", "k", "t"},
  };
  for (const auto& c : cases) {
    // Printing the string escapes its control characters, so a failing case shows its CR, NUL or
    // Ctrl-Z visibly.
    SCOPED_TRACE(::testing::PrintToString(c.file));
    Put(c.file);
    EXPECT_EQ(IniFile(path_).ReadString("S", c.key, "(default)"), c.expected);
  }
  // The quotes must go before the digits are read. Otherwise the value would start with no digit
  // and give 0 instead of 3 and 1.
  Put("[Settings 32]\r\nBaseTabs=\"3\"\r\nUseVar='1'\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("Settings 32", "BaseTabs", 1), 3);
  EXPECT_EQ(ini.ReadInteger("Settings 32", "UseVar", 0), 1);
  // A write fills in a key without a value, where Windows reads it.
  Put("[S]\r\nk\r\nk=old\r\n");
  IniFile written(path_);
  ASSERT_TRUE(written.WriteString("S", "k", "new"));
  ASSERT_TRUE(written.Commit());
  // The first "k" takes the value, and the later "k=old" stays in the file but remains hidden by
  // it.
  EXPECT_EQ(Get(), "[S]\r\nk=new\r\nk=old\r\n");
}

TEST_F(IniFileTest, BareCrLinesNoLongerMergeTemplatesAtTheNextSave) {
  Put("[Templates]\r\nTemplateCount=2\r\nTemplate000=a||m|1|4|0|0\rTemplate001=b||m|1|4|0|0\r\n");
  IniFile ini(path_);
  // The count is written with the value it already has. The commit still ends Template000 with CR
  // LF where a bare CR stood, so the two templates keep separate lines.
  ASSERT_TRUE(ini.WriteString("Templates", "TemplateCount", "2"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_EQ(Get(),
            "[Templates]\r\nTemplateCount=2\r\nTemplate000=a||m|1|4|0|0\r\n"
            "Template001=b||m|1|4|0|0\r\n");
}

// What is written reads back as it was given, here and on Windows; ordinary
// values are written as they are.
TEST_F(IniFileTest, ValuesWindowsWouldReadDifferentlyAreWrittenEnclosedInQuotes) {
  // Quotes are added where reading would strip something: outer blanks, or a matching pair that
  // belongs to the value. For "\"quoted\"" the reader removes the added pair and leaves the
  // original one. A lone or unclosed quote forms no pair and needs none, and a value of blanks
  // only is not enclosed, so it reads as absent.
  const struct {
    std::string value;
    const char* line;   // as written
    std::string read;   // as read back; "(default)" for none
  } cases[] = {
      {"Quit||Really quit?|1|4|0|0", "k=Quit||Really quit?|1|4|0|0", "Quit||Really quit?|1|4|0|0"},
      {"Capt$", "k=Capt$", "Capt$"},
      {"a \"b\" c", "k=a \"b\" c", "a \"b\" c"},
      {"\"quoted\"", "k=\"\"quoted\"\"", "\"quoted\""},
      {"'single'", "k=\"'single'\"", "'single'"},
      {"\"", "k=\"", "\""},
      {"\"open", "k=\"open", "\"open"},
      {"  padded", "k=\"  padded\"", "  padded"},
      {"tab\t", "k=\"tab\t\"", "tab\t"},
      {"   ", "k=   ", "(default)"},
      {"", "k=", "(default)"},
      {"one\r\ntwo", "k=one  two", "one  two"},
      {"end\n", "k=\"end \"", "end "},
      {std::string("cut\0off", 7), "k=cut", "cut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    // Without the file of the previous case, the commit writes just one header and one line, which
    // can be compared whole.
    std::filesystem::remove(path_);
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString("S", "k", c.value));
    // Read once from memory and once from disk below: both must agree, also where the value was
    // changed on its way in, such as "end\n" to "end ".
    EXPECT_EQ(ini.ReadString("S", "k", "(default)"), c.read);
    ASSERT_TRUE(ini.Commit());
    EXPECT_EQ(Get(), "[S]\r\n" + std::string(c.line) + "\r\n");
    EXPECT_EQ(IniFile(path_).ReadString("S", "k", "(default)"), c.read);
  }
}

TEST_F(IniFileTest, EachLineIsDecodedOnItsOwnAndSurvivesARewrite) {
  // A copy on Windows added a Windows-1252 line to a file written as UTF-8.
  Put("[S]\r\nutf8=Caf\xC3\xA9 \xE2\x82\xAC\r\nansi=Caf\xE9 \x80\r\nascii=plain\r\n");
  IniFile ini(path_);
  // The same text comes from different bytes: C3 A9 on the UTF-8 line and E9 on the other both
  // give é, while E2 82 AC and 80 both give the euro sign.
  EXPECT_EQ(ini.ReadString("S", "utf8", ""), "Caf\u00e9 \u20ac");
  EXPECT_EQ(ini.ReadString("S", "ansi", ""), "Caf\u00e9 \u20ac");
  ASSERT_TRUE(ini.WriteString("S", "added", "Na\u00efve"));
  ASSERT_TRUE(ini.Commit());
  const IniFile again(path_);
  for (const char* key : {"utf8", "ansi", "ascii", "added"}) {
    SCOPED_TRACE(key);
    // The two defaults differ on purpose. Were a key lost on both sides, "" would be compared with
    // "-" and the check would fail instead of passing on equal defaults.
    EXPECT_EQ(again.ReadString("S", key, ""), ini.ReadString("S", key, "-"));
  }
  // A bare CR and a LF both end a line for decoding too, and they stay in the decoded text as they
  // were.
  EXPECT_EQ(DecodeTextFile("Caf\xC3\xA9\nCaf\xE9\rx"), "Caf\u00e9\nCaf\u00e9\rx");
}

// Notepad's "Unicode" and "Unicode big endian": read as Windows reads them,
// written back in the same form.
TEST_F(IniFileTest, Utf16FilesWithAByteOrderMarkAreReadAndWrittenBackInTheirForm) {
  // The file's bytes as Notepad writes them, mark first.
  const auto bytesOf = [](std::u16string_view text, bool bigEndian) {
    std::string out;
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  // The mark is the first unit of the text, so it goes through the same byte swap as the rest and
  // comes out as FF FE or FE FF.
  const std::u16string text =
      u"\uFEFF[Templates]\r\nTemplateCount=1\r\nTemplate000=Gr\u00fc\u00dfe||\U0001F600 \u20ac|1|4|0|0\r\n";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Put(bytesOf(text, bigEndian));
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("Templates", "TemplateCount", 0), 1);
    EXPECT_EQ(ini.ReadString("Templates", "Template000", ""),
              "Gr\u00fc\u00dfe||\U0001F600 \u20ac|1|4|0|0");
    ASSERT_TRUE(ini.WriteString("Settings 32", "WindowX", "1440"));
    ASSERT_TRUE(ini.Commit());
    // The new section must be in the same byte order as the rest, and the mark must still stand
    // once at the front.
    EXPECT_EQ(Get(), bytesOf(text + u"[Settings 32]\r\nWindowX=1440\r\n", bigEndian));
  }
  // An unpaired surrogate and an odd last byte lose nothing else.
  Put(
      std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0a\0\x00\xD8"
                  "b\0c",
                  21));
  // The unit D800 has no partner and becomes U+FFFD, while the "b" after it survives. The 21st
  // byte, "c", is half a unit and is dropped.
  EXPECT_EQ(IniFile(path_).ReadString("S", "k", ""), "a\uFFFDb");
}

// The first lookup and the walk through the keys of a fresh file read its
// text without making its lines; they find what the lookups after them do.
TEST_F(IniFileTest, AFreshFileReadsAsOneWhoseLinesAreMade) {
  Put("[S]\r\n; note\r\n  Key = first \r\nkey=second\r\nbare\r\nAnsi=Caf\xE9\r\n" +
      std::string("nul=a\0b\r\n", 9) + "   padded   =\"  q  \"\r\n[T]\r\nx=1\r\n");
  // An empty name, or blanks only, names no key, whether it is looked up
  // first or later.
  const std::vector<std::string> keys = {"KEY",    "key", "bare", "ansi", "nul",
                                         "padded", "x",   "none", "",     " \t"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    // This object has its lines made by the two lookups before the real one. The temporary object
    // further down answers the same key as its very first lookup, so each key is tried on both
    // paths.
    IniFile warmed(path_);
    ASSERT_EQ(warmed.ReadView("S", "made first"), "");  // the first lookup
    ASSERT_EQ(warmed.ReadView("S", "made now"), "");    // makes the lines
    EXPECT_EQ(IniFile(path_).ReadString("S", key, "-"), warmed.ReadString("S", key, "-"));
    if (key.find_first_not_of(" \t") == std::string::npos) {
      // Equality alone would also hold if both paths found the same wrong line, so the default is
      // required outright for blank names.
      EXPECT_EQ(IniFile(path_).ReadString("S", key, "-"), "-");
    }
  }
  std::vector<std::string> fresh;
  std::vector<std::string> made;
  const IniFile first(path_);
  first.VisitKeys("S", [&](std::string_view k, std::string_view v) {
    fresh.push_back(std::string(k) + "=" + std::string(v));
    return true;
  });
  // The two lookups serve only to have the lines made before the walk; their results do not
  // matter.
  const IniFile second(path_);
  (void)second.ReadView("S", "a");
  (void)second.ReadView("S", "b");
  second.VisitKeys("S", [&](std::string_view k, std::string_view v) {
    made.push_back(std::string(k) + "=" + std::string(v));
    return true;
  });
  EXPECT_EQ(fresh, made);
  // The walk reports both spellings of "key", the later one included, and "bare" although it has
  // no value. The note and the key in the next section do not count.
  EXPECT_EQ(fresh.size(), 6u);
  // The six keys and the note make seven lines. The count may be higher, so only the lower bound
  // is checked.
  EXPECT_GE(IniFile(path_).LineCount("S"), 7u);
}

// A save tells its own writes from someone else's by this digest.
TEST_F(IniFileTest, ASectionDigestIsTheSameReadBackAndChangesWithAnyByte) {
  // Both line ends are tried because the digest taken in memory must match the one computed from
  // the bytes on disk, whichever line end the file uses.
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(::testing::PrintToString(eol));
    const std::string e = eol;
    Put("[Templates]" + e + "TemplateCount=1" + e + "Template000=A||m|4|0|0|0" + e + "[Other]" + e +
        "x=1" + e + "[templates]" + e + "Template000=B||m|4|0|0|0" + e);
    IniFile ini(path_);
    const std::uint64_t asRead = ini.SectionDigest("Templates");
    EXPECT_EQ(IniFile(path_).SectionDigest("TEMPLATES"), asRead);
    EXPECT_NE(ini.SectionDigest("Other"), asRead);
    // 0 stands for a section that is not there.
    EXPECT_EQ(ini.SectionDigest("Missing"), 0u);
    // Fills the section anew through the writer, with the keys in another order than before. The
    // write to the other section that follows must not disturb it.
    IniFile::SectionWriter writer = ini.ReplaceSection("Templates");
    ASSERT_TRUE(writer.Add("Template000", "C||m|4|0|0|0"));
    ASSERT_TRUE(writer.Add("TemplateCount", "1"));
    ASSERT_TRUE(ini.WriteString("Other", "y", "2"));
    // Taken before the commit: the digest of the pending lines must already equal that of the
    // section read back from the saved file.
    const std::uint64_t written = ini.SectionDigest("Templates");
    const std::uint64_t other = ini.SectionDigest("Other");
    EXPECT_NE(written, asRead);
    ASSERT_TRUE(ini.Commit());
    const IniFile back(path_);
    EXPECT_EQ(back.SectionDigest("Templates"), written);
    EXPECT_EQ(back.SectionDigest("Other"), other);
    std::string bytes = Get();
    // Changes one byte of the value from C to D and keeps the length, so a digest that looked only
    // at sizes or key names would miss it.
    bytes[bytes.find("C||")] = 'D';
    Put(bytes);
    EXPECT_NE(IniFile(path_).SectionDigest("Templates"), written);
  }
}

// A section starts only at a "[" with nothing but blanks before it on its
// line; brackets anywhere else are text. A header that is not UTF-8 is
// decoded as its line would be.
TEST_F(IniFileTest, SectionsStartOnlyAtHeaderLines) {
  // Text such as "a [T] b" or "x[T]" starts no section, so a key after it still belongs to the
  // section above. Blanks before the bracket are allowed, and a header may be the last line
  // without a line end.
  const struct {
    std::string file;
    const char* section;
    const char* key;
    const char* expected;  // "(default)" when the key reads as absent
  } cases[] = {
      {"[S]\nk=a [T] b\n", "S", "k", "a [T] b"},
      {"[S]\nk=1\nx[T]\nj=2\n", "S", "j", "2"},
      {"[S]\nk=1\n \t[T]\nj=2\n", "T", "j", "2"},
      {"[S]\nk=1\r[T]\rj=2\r", "T", "j", "2"},
      {"[S]\nk=1\r\r\n[T]\r\r\nj=2", "T", "j", "2"},
      {"[S]\n[not a header\nk=1\n", "S", "k", "1"},
      {"k=0\n[S]", "S", "k", "(default)"},
      {"[S]\nk=1\n[T]", "S", "k", "1"},
      {"[Caf\xE9]\r\nk=1\r\n", "Caf\u00e9", "k", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.file));
    Put(c.file);
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "(default)"), c.expected);
    ASSERT_TRUE(ini.Commit());
    // Saving without a change must not move a key to another section, so the lookup is repeated on
    // the committed file.
    EXPECT_EQ(IniFile(path_).ReadString(c.section, c.key, "(default)"), c.expected);
  }
}

TEST_F(IniFileTest, OnlyRegularFilesOfSaneSizeAreRead) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes and links to devices are POSIX";
#else
  const std::string fifo = dir_ + "/fifo.ini";
  // A plain open of a pipe for reading waits until someone writes to it, and the device linked
  // below never ends. A reader that did not look at the file type would hang here or read without
  // end.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zeroLink = dir_ + "/zero.ini";
  fs::create_symlink("/dev/zero", zeroLink);
  const std::string huge = dir_ + "/huge.ini";
  Put(huge, "[S]\r\nk=1\r\n");
  fs::resize_file(huge, kMaxTextFileSize + 1);  // sparse: costs no disk
  const std::string folder = dir_ + "/folder.ini";
  fs::create_directory(folder);
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {fifo, "It is a named pipe, not a regular file."},
      {zeroLink, "It is a device, not a regular file."},
      {huge, "It is larger than 64 MB."},
      {folder, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      IniFile ini(c.path);
      // Reached only if the constructor did not throw, which is the failure in each of these
      // cases.
      ADD_FAILURE() << "read";
    } catch (const SettingsError& e) {
      EXPECT_STREQ(e.what(), c.why);
    }
    std::string bytes;
    // These two report refusal by returning false, unlike the constructor, which throws.
    EXPECT_FALSE(ReadWholeFile(c.path, bytes));
    EXPECT_FALSE(CopyFileAtomically(c.path, dir_ + "/Alertwell.bak"));
  }
  // Just below the limit is still a file.
  fs::resize_file(huge, kMaxTextFileSize);
  EXPECT_EQ(IniFile(huge).ReadInteger("S", "k", 0), 1);
  // A link whose target does not exist yet reads as a missing file.
  fs::create_symlink(dir_ + "/not-yet.ini", path_);
  EXPECT_EQ(IniFile(path_).ReadString("S", "k", "d"), "d");
#endif
}

// Each name would change its meaning in the file: "a=b" would read as key "a", ";k" as a comment,
// and a line break would split the line or even open another section. A refused write must leave
// nothing pending, not even a section header, so the commit adds no text.
TEST_F(IniFileTest, NamesThatWouldReadBackDifferentlyAreRefused) {
  IniFile ini(path_);
  EXPECT_FALSE(ini.WriteString("S", "a=b", "v"));
  EXPECT_FALSE(ini.WriteString("S", "", "v"));
  EXPECT_FALSE(ini.WriteString("S", ";k", "v"));
  EXPECT_FALSE(ini.WriteString("S", "k\nx", "v"));
  EXPECT_FALSE(ini.WriteString("S]x", "k", "v"));
  EXPECT_FALSE(ini.WriteString("S\r\n[T", "k", "v"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_EQ(Get(), "");
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyAndWritesStartAFreshOne) {
  Put(
      "[Templates]\r\nTemplateCount=2\r\nTemplate000=a\r\n; old\r\n"
      "[Settings 32]\r\nUseVar=1\r\n"
      "[TEMPLATES]\r\nTemplate001=stale\r\n");
  IniFile ini(path_);
  // Both copies go, whatever their case, together with the comment inside the first. Had the
  // second stayed, its Template001 would come back to life.
  ASSERT_TRUE(ini.EraseSection("templates"));
  EXPECT_EQ(ini.ReadString("Templates", "Template001", "gone"), "gone");
  // The erased section does not keep its place: the new one is added at the end, after the section
  // that was left.
  ASSERT_TRUE(ini.WriteString("Templates", "TemplateCount", "0"));
  EXPECT_TRUE(ini.EraseSection("No such section"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_EQ(Get(), "[Settings 32]\r\nUseVar=1\r\n[Templates]\r\nTemplateCount=0\r\n");
}

TEST_F(IniFileTest, ManyKeysSurviveEraseAndRewrite) {
  IniFile ini(path_);
  // The second round writes the same names after an erase, with values one higher: Template0 ends
  // as 1 and Template9999 as 10000. A lookup that still knew the erased lines would give old
  // values or lose keys.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(ini.EraseSection("Templates"));
    for (int i = 0; i < 10000; ++i) {
      ASSERT_TRUE(ini.WriteString("Templates", "Template" + std::to_string(i),
                                  std::to_string(i + round)));
    }
  }
  ASSERT_TRUE(ini.Commit());
  const IniFile again(path_);
  EXPECT_EQ(again.ReadInteger("templates", "template0", -1), 1);
  EXPECT_EQ(again.ReadInteger("templates", "template9999", -1), 10000);
  const std::string written = Get();
  // One header and 10000 keys make 10001 lines, so nothing of the first round is left in the file.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 10001);
}

TEST_F(IniFileTest, ValuesAreReadWholeAndWindows1252FilesAreDecoded) {
  const std::string longValue(300, 'x');
  Put("[S]\r\nlong=" + longValue + "\r\ncafe=Caf\xE9 \x80 \x81\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "long", ""), longValue);
  // Byte 81 has no character in Windows-1252 and is kept as the code point of the same number, so
  // no byte is lost.
  EXPECT_EQ(ini.ReadString("S", "cafe", ""), "Caf\u00e9 \u20ac \u0081");
}

TEST_F(IniFileTest, BrokenInputNeverCrashesTheReader) {
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  const std::string inputs[] = {
      garbage,
      std::string("[S]\0\r\nk=a\0b\r\n\0\0=\0", 17),
      "[S]\r\nk=" + std::string(50u << 20, 'v'),  // one 50 MB line, no final line end
      std::string(1 << 20, '\n') + "[S]\nk=1",
      "[[[]]]\n[\n]\n=\n==\n[S\n;\n",
  };
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    SCOPED_TRACE(i);
    Put(inputs[i]);
    IniFile ini(path_);
    // The results are ignored: for these inputs it only matters that reading returns. What is
    // checked is that a key added afterwards can be saved and found again, whatever surrounds it.
    ini.ReadString("S", "k", "");
    ini.ReadInteger("S", "k", 0);
    ASSERT_TRUE(ini.WriteString("S", "added", "1"));
    ASSERT_TRUE(ini.Commit());
    EXPECT_EQ(IniFile(path_).ReadInteger("S", "added", 0), 1);
  }
  Put(std::string("[S]\r\nk=a\0b\r\n", 12));
  EXPECT_EQ(IniFile(path_).ReadString("S", "k", ""), "a");  // as Windows reads it
}

TEST_F(IniFileTest, AnUnreadableFileThrowsInsteadOfReadingAsEmpty) {
  // A folder in place of the file exists but cannot be read. Reading it as empty would let the
  // next save start from nothing.
  fs::create_directory(path_);
  EXPECT_THROW(IniFile{path_}, SettingsError);

#ifdef _WIN32
  GTEST_SKIP() << "a file its owner cannot read is a POSIX permission";
#else
  const std::string locked = dir_ + "/locked.ini";
  Put(locked, "[S]\nk=1\n");
  ::chmod(locked.c_str(), 0);
  // Root reads any file; drop to an ordinary user to see the refusal.
  EXPECT_EXIT(std::_Exit(OpenAsOrdinaryUser(locked)), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(IniFileTest, CommitRefusesAReadOnlyFileAndLeavesIt) {
  Put("[S]\r\nk=1\r\n");
  // On POSIX a rename over a file needs rights on the folder, not on the file. The mode of the
  // file must therefore be respected separately for this commit to be refused.
  fs::permissions(path_, fs::perms(0444));
  IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("S", "k", "2"));
  std::string error = "stale";
  EXPECT_FALSE(ini.Commit(&error));
  // The user is told why, in the system's words.
#ifdef _WIN32
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error, "stale");
#else
  EXPECT_EQ(error, std::strerror(EACCES));
#endif
  EXPECT_EQ(Get(), "[S]\r\nk=1\r\n");
  // The refusal must leave no half-made temporary file beside the settings either.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Alertwell.ini"});
}

TEST_F(IniFileTest, CommitReplacesAtomicallyKeepingModeAndLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes and symbolic links";
#else
  Put("[S]\r\nk=1\r\n");
  ::chmod(path_.c_str(), 0640);
  const std::string link = dir_ + "/link.ini";
  fs::create_symlink(path_, link);
  // Opened through the link, so the commit has to replace the file it points to. Renaming over the
  // link itself would turn it into a plain file and leave the target with the old value.
  IniFile ini(link);
  ASSERT_TRUE(ini.WriteString("S", "k", "2"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(), "[S]\r\nk=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits, which stat reports in the same field.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Alertwell.ini", "link.ini"}));
#endif
}

TEST_F(IniFileTest, CommitWritesThroughLinksWhoseTargetDoesNotExistYet) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links";
#else
  const struct {
    const char* name;
    // "$" stands for the test folder and "../d/" for a way out of it and back in, since the
    // folder's name is known only at run time.
    std::vector<std::pair<std::string, std::string>> links;  // link, points to
    std::string target;
  } cases[] = {
      {"absolute", {{"Alertwell.ini", "$/dotfiles/Alertwell.ini"}}, "dotfiles/Alertwell.ini"},
      {"relative", {{"Alertwell.ini", "dotfiles/Alertwell.ini"}}, "dotfiles/Alertwell.ini"},
      {"chain",
       {{"Alertwell.ini", "middle.ini"}, {"middle.ini", "../d/dotfiles/Alertwell.ini"}},
       "dotfiles/Alertwell.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty folder that holds only the target's directory, so the target
    // file itself does not exist at the first commit.
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/dotfiles");
    for (const auto& [link, to] : c.links) {
      std::string where = to;
      if (where.rfind("$", 0) == 0) where = dir_ + where.substr(1);
      // From "../d/dotfiles/Alertwell.ini" the part from the slash after "d" is kept and put
      // behind the folder's real name. Such a target resolves only if it is taken relative to the
      // link's own folder.
      if (where.rfind("../d/", 0) == 0) where = "../" + fs::path(dir_).filename().string() + where.substr(4);
      fs::create_symlink(where, dir_ + "/" + link);
    }
    {
      IniFile ini(path_);
      ASSERT_TRUE(ini.WriteString("Templates", "Template000", "a||m|1|4|0|0"));
      std::string error;
      ASSERT_TRUE(ini.Commit(&error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(Get(dir_ + "/" + c.target), "[Templates]\r\nTemplate000=a||m|1|4|0|0\r\n");
    // The next save goes the same way, now to a file that exists.
    IniFile again(path_);
    ASSERT_TRUE(again.WriteString("Templates", "TemplateCount", "1"));
    ASSERT_TRUE(again.Commit());
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(IniFile(dir_ + "/" + c.target).ReadInteger("Templates", "TemplateCount", 0), 1);
  }
  fs::remove(path_);
  // The link points to itself, so following it never reaches a file. The write must give up with a
  // reason instead of going round for ever.
  fs::create_symlink("Alertwell.ini", path_);  // a loop
  std::string error;
  EXPECT_FALSE(ReplaceFileAtomically(path_, "x", &error));
  EXPECT_NE(error, "");
#endif
}

TEST_F(IniFileTest, TheBackupGetsTheModeOfTheSettingsFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes";
#else
  const std::string backup = dir_ + "/Alertwell.bak";
  // Tried with and without an old backup. An existing one is readable by others, with mode 0644,
  // and must not pass that on to a copy of settings that only the owner may read.
  for (const bool backupExists : {false, true}) {
    SCOPED_TRACE(backupExists);
    fs::remove(backup);
    if (backupExists) {
      Put(backup, "old");
      ::chmod(backup.c_str(), 0644);
    }
    Put("[S]\r\nk=1\r\n");
    ::chmod(path_.c_str(), 0600);
    ASSERT_TRUE(CopyFileAtomically(path_, backup));
    struct stat st {};
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Get(backup), "[S]\r\nk=1\r\n");
  }
#endif
}

// Needs setfacl and getfacl (Debian's acl) and a file system with access lists.
TEST_F(IniFileTest, AnAccessListSurvivesASaveAndGoesToTheBackup) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX access lists";
#else
  Put("[S]\r\nk=1\r\n");
  ::chmod(path_.c_str(), 0640);
  const std::string setfacl = "setfacl -m u:nobody:r,g::r,m::r '" + path_ + "' 2>/dev/null";
  // Tools may be installed while the file system has no access lists, so the command is also run
  // on the real file before the test goes on.
  if (std::system("command -v setfacl >/dev/null && command -v getfacl >/dev/null") != 0 ||
      std::system(setfacl.c_str()) != 0) {
    GTEST_SKIP() << "no access lists here";
  }
  const auto listOf = [](const std::string& file) {
    // Option c leaves out the header with the file's name, so the lists of two different files can
    // be compared as text.
    const std::string command = "getfacl -cp '" + file + "' 2>/dev/null";
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
      ::pclose(pipe);
    }
    return text;
  };
  const std::string before = listOf(path_);
  // Makes sure that there is a list to lose. Otherwise two empty outputs would compare as equal
  // and prove nothing.
  ASSERT_NE(before.find("user:nobody:r--"), std::string::npos) << before;
  IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("S", "k", "2"));
  ASSERT_TRUE(ini.Commit());
  EXPECT_EQ(listOf(path_), before);
  const std::string backup = dir_ + "/Alertwell.bak";
  ASSERT_TRUE(CopyFileAtomically(path_, backup));
  EXPECT_EQ(listOf(backup), before);
  // A file without a list stays without one, and its backup too.
  ASSERT_EQ(std::system(("setfacl -b '" + path_ + "'").c_str()), 0);
  // The backup still has the list from the copy before, so this copy must take it away and not
  // merely add none.
  ASSERT_TRUE(CopyFileAtomically(path_, backup));
  EXPECT_EQ(listOf(backup), listOf(path_));
  EXPECT_EQ(listOf(backup).find("nobody"), std::string::npos);
#endif
}

TEST_F(IniFileTest, FailedWritesReportTheCauseAndLeaveNoTemporaryFile) {
  std::string error;
  // The folder does not exist, so no file can be created there, and the caller must still get a
  // reason.
  EXPECT_FALSE(ReplaceFileAtomically(dir_ + "/missing/Alertwell.ini", "x", &error));
  EXPECT_NE(error, "");

#ifdef _WIN32
  GTEST_SKIP() << "a full disk is played by a POSIX file size limit";
#else
  Put("[S]\r\nk=1\r\n");
  // A file size limit stands in for a full disk.
  EXPECT_EXIT(std::_Exit(WriteBeyondFileSizeLimit(path_)), ::testing::ExitedWithCode(0), "");
  // The old content must survive whole: the failed write may not have touched the target before
  // its own data was complete.
  EXPECT_EQ(Get(), "[S]\r\nk=1\r\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Alertwell.ini"});
#endif
}

TEST_F(IniFileTest, CopyFileAtomically) {
  const std::string backup = dir_ + "/Alertwell.bak";
  // A failed copy must not leave an empty backup that looks like a real one.
  EXPECT_FALSE(CopyFileAtomically(path_, backup));  // no source yet
  EXPECT_FALSE(fs::exists(backup));
  Put("[S]\r\nk=1\r\n");
  ASSERT_TRUE(CopyFileAtomically(path_, backup));
  EXPECT_EQ(Get(backup), "[S]\r\nk=1\r\n");
  // The source is changed first, so that a copy made in spite of the read-only backup would show
  // in its content.
  Put("changed");
  fs::permissions(backup, fs::perms(0444));
  EXPECT_FALSE(CopyFileAtomically(path_, backup));
  EXPECT_EQ(Get(backup), "[S]\r\nk=1\r\n");
}

TEST(TextEncodingTest, Utf8ValidationRejectsMalformedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The valid F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 would be the next,
  // 110000, so the two mark the limit from both sides. E9 announces two more bytes, but a "t"
  // follows, which is how Windows-1252 text is recognised here. A lone 80 continues nothing.
  const Case cases[] = {
      {"plain", true},
      {std::string("nul\0inside", 10), true},
      {"\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xC3", false},              // cut short
      {"\xE2\x82", false},          // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE9t\xE9", false},         // Windows-1252
      {"\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
  }
}

TEST(TextEncodingTest, DecodeTextFile) {
  // The mark is dropped from the result. The literal is split because "C", "a" and "f" are hex
  // digits and would otherwise be taken into the escape before them.
  EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF" "Caf\xC3\xA9"), "Caf\u00e9");
  // The bytes from 80 to 9F are where Windows-1252 departs from Latin-1: 93 and 94 become curly
  // quotes and 9F becomes U+0178. The higher ones, such as A0 and FF below, keep their number as
  // code point.
  EXPECT_EQ(DecodeTextFile("Caf\xE9 \x93q\x94 \x9F"), "Caf\u00e9 \u201cq\u201d \u0178");
  EXPECT_EQ(DecodeTextFile("\xFF\xA0"), "\u00ff\u00a0");
  EXPECT_EQ(DecodeTextFile(""), "");
}

}  // namespace
}  // namespace alertwell
