#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/GenerateCommand.h"
#include "fakes/TestEnvironment.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

class GenerateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("alertwell-generate");
    ASSERT_NE(dir_, "");
    // Keep the machine's own Wine prefix (and its vb.ini) out of the test.
    testing::SetEnv("WINEPREFIX", (dir_ / "wine").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteIni(const std::string& content) {
    std::ofstream(dir_ / "Alertwell.ini", std::ios::binary) << content;
  }
  std::string ReadIni() const {
    std::ifstream in(dir_ / "Alertwell.ini", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int Run(const std::string& name) {
    out_.str("");
    err_.str("");
    return RunGenerateCommand(name, dir_.string(), out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

const char* const kIni =
    "[Settings 32]\r\n"
    "UseVar=1\r\n"
    "Platform=1\r\n"
    "BaseTabs=2\r\n"
    "VarMsg=M$\r\n"
    "LastCommand=DoEvents\r\n"
    "[Templates]\r\n"
    "TemplateCount=3\r\n"
    "Template000=Quit||Really quit?|1|4|0|0\r\n"
    "Template001=quit|T|Other|0|0|0|0\r\n"
    "Template002=Save|Save|Save \"now\"?%NL% Sure?|2|3|2|5\r\n";

TEST_F(GenerateCommandTest, PrintsTheCodeWithTheFilesOptions) {
  WriteIni(kIni);
  // Name matched trimmed and without regard to case; the first slot wins.
  EXPECT_EQ(Run("  QUIT "), 0);
  EXPECT_EQ(out_.str(),
            "\t\tM$ = \"Really quit?\"\r\n"
            "\t\tDoEvents\r\n"
            "\t\tResp% = msgbox(M$, MB_ICONQUESTION + MB_YESNO)\r\n"
            "\t\tSelect Case Resp%\r\n"
            "\t\t\tCase IDYES\r\n"
            "\t\t\t\t' your code for YES button\r\n"
            "\t\t\tCase IDNO\r\n"
            "\t\t\t\t' your code for NO button\r\n"
            "\t\tEnd Select\r\n");
  EXPECT_EQ(err_.str(), "");

  EXPECT_EQ(Run("save"), 0);
  EXPECT_EQ(out_.str().substr(0, out_.str().find("\t\tSelect")),
            "\t\tM$ = \"Save \"\"now\"\"?\" & vbLf & \"Sure?\"\r\n"
            "\t\tCapt$ = \"Save\"\r\n"
            "\t\tDoEvents\r\n"
            "\t\tResp% = msgbox(M$, MB_ICONEXCLAMATION + MB_YESNOCANCEL + MB_DEFBUTTON3 + "
            "MB_SYSTEMMODAL, Capt$)\r\n");
  EXPECT_EQ(ReadIni(), kIni);  // never writes
}

TEST_F(GenerateCommandTest, AnswerStyleAndTemplateFlagsFromTheFile) {
  WriteIni("[Settings 32]\r\nRespStyle=1\r\nLastCommand=DoEvents\r\n"
           "[Templates]\r\nTemplateCount=1\r\nTemplate000=Quit||Really quit?|1|4|0|0\r\n"
           "[Template Flags]\r\nFlags000=quit|16384\r\n");
  EXPECT_EQ(Run("Quit"), 0);
  EXPECT_EQ(out_.str(),
            "\tDoEvents\r\n"
            "\tResp% = msgbox(\"Really quit?\", vbQuestion + vbYesNo + vbMsgBoxHelpButton)\r\n"
            "\tIf Resp% = vbYes Then\r\n"
            "\t\t' your code for YES button\r\n"
            "\tElseIf Resp% = vbNo Then\r\n"
            "\t\t' your code for NO button\r\n"
            "\tEnd If\r\n");
}

TEST_F(GenerateCommandTest, UnknownNameOrMissingFile) {
  WriteIni(kIni);
  for (const char* name : {"Nope", "", "   "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(name), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("No template named \"" + std::string(name) + "\""), std::string::npos);
  }
  fs::remove(dir_ / "Alertwell.ini");
  EXPECT_EQ(Run("Quit"), 2);
  EXPECT_NE(err_.str().find("does not exist"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_ / "Alertwell.ini"));
}

TEST_F(GenerateCommandTest, DamagedFileIsReportedNotPrinted) {
  const char* cases[] = {
      "[Templates]\nTemplateCount=1\nTemplate000=Quit|m|1|4|0\n",        // separator missing
      "[Templates]\nTemplateCount=2\nTemplate000=Quit||m|1|4|0|0\n",     // entry missing
      "[Templates]\nTemplateCount=1\nTemplate000=Quit||m|x|4|0|0\n",     // not a number
      "[Templates]\nTemplateCount=1\nTemplate000=Quit||m|1|4|0|40000\n", // beyond 16 bits
      "[Settings 32]\nBaseTabs=70000\n[Templates]\nTemplateCount=1\nTemplate000=Quit||m|1|4|0|0\n",
      "[Templates]\nTemplateCount=-1\nTemplate000=Quit||m|1|4|0|0\n",  // start-up refuses it too
      "[Templates]\nTemplateCount=+1\nTemplate000=Quit||m|1|4|0|0\n",  // reads as 0
      "[Templates]\nTemplate000=Quit||m|1|4|0|0\n",                   // no count
  };
  for (const char* content : cases) {
    SCOPED_TRACE(content);
    WriteIni(content);
    EXPECT_EQ(Run("Quit"), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("Error reading the " + (dir_ / "Alertwell.ini").string() +
                              ". The file may be damaged."),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(ReadIni(), content);
  }
}

TEST_F(GenerateCommandTest, FilesThatAreNoSettingsFileAreRefusedNotWaitedFor) {
  const fs::path ini = dir_ / "Alertwell.ini";
  const struct {
    const char* kind;
    const char* why;
  } cases[] = {
#ifndef _WIN32  // named pipes and links to devices are POSIX
      {"fifo", "It is a named pipe, not a regular file."},
      {"zero", "It is a device, not a regular file."},
#endif
      {"huge", "It is larger than 64 MB."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove(ini);
#ifndef _WIN32
    if (std::string(c.kind) == "fifo") {
      ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    }
    if (std::string(c.kind) == "zero") fs::create_symlink("/dev/zero", ini);
#endif
    if (std::string(c.kind) == "huge") {
      WriteIni(kIni);
      fs::resize_file(ini, std::uintmax_t{65} << 20);  // sparse
    }
    EXPECT_EQ(Run("Quit"), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "Error reading the " + ini.string() + ". The file may be damaged. (" +
                              c.why + ")\n");
  }
}

TEST(DesignFromRecord, ValuesTheControlsCannotShowStayBlank) {
  TemplateRecord r{"n", "m", "c", 4, 1, 1, 3};
  MessageBoxDesign d = DesignFromRecord(r);
  EXPECT_EQ(d, (MessageBoxDesign{"c", "m", MessageIcon::Information, 4, 2, true}));

  r = TemplateRecord{"n", "m", "c", 9, 3, -2, 9};
  EXPECT_EQ(DesignFromRecord(r), (MessageBoxDesign{"c", "m", MessageIcon::None, 0, 1, true}));
  r.iconIndex = 4;
  r.defaultIndex = 0;
  r.systemModal = 0;
  r.buttonSet = -1;
  EXPECT_EQ(DesignFromRecord(r), (MessageBoxDesign{"c", "m", MessageIcon::None, 0, 1, false}));
}

}  // namespace
}  // namespace alertwell
