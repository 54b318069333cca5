// Every form of the generated code compiled and run by a real Basic:
// LibreOffice Basic in VBA mode, headless. Option Explicit is on and the
// MB_ and ID names are declared, so a name VB would not know fails here too.
// The call goes to a stand-in box that answers each button of the set once;
// every branch of the answer block then has to be the one that runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "codegen/CodeGenerator.h"
#include "model/ExtraFlags.h"
#include "model/Text.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDeclarations =
    "Option VBASupport 1\n"
    "Option Explicit\n"
    "Const MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3\n"
    "Const MB_YESNO = 4, MB_RETRYCANCEL = 5, MB_ICONSTOP = 16, MB_ICONQUESTION = 32\n"
    "Const MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64, MB_DEFBUTTON2 = 256\n"
    "Const MB_DEFBUTTON3 = 512, MB_DEFBUTTON4 = 768, MB_SYSTEMMODAL = 4096, MB_HELP = 16384\n"
    "Const MB_SETFOREGROUND = 65536, MB_RIGHT = 524288, MB_RTLREADING = 1048576\n"
    "Const IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7\n"
    "Dim Planned As Integer, Passed As Long, Hit As String\n"
    "Function FakeBox(Prompt, Optional Buttons, Optional Title)\n"
    "  Passed = Buttons\n"
    "  FakeBox = Planned\n"
    "End Function\n";

constexpr int kAnswersOfSet[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5}, {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
constexpr const char* kButtonName[8] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};

struct Form {
  MessageBoxDesign design;
  GeneratorSettings settings;
};

std::vector<Form> AllForms() {
  std::vector<Form> forms;
  const std::int32_t extras[] = {0, 768 | 16384, kAllExtraFlags};
  for (ResponseStyle style : {ResponseStyle::SelectCase, ResponseStyle::IfElseIf}) {
    for (int set = 0; set < 6; ++set) {
      for (int platform : {1, 2}) {
        for (std::int32_t extra : extras) {
          for (int variables : {0, 1}) {
            for (int respConst : {0, 1}) {
              Form f;
              f.design.caption = set % 2 ? "Say \"yes\"" : "";
              f.design.message = "Line one%NL% line two";
              f.design.icon = set % 2 ? MessageIcon::Question : MessageIcon::None;
              f.design.buttonSet = set;
              f.design.defaultButton = 1 + set % 3;
              f.design.systemModal = variables != 0;
              f.design.extraFlags = extra;
              f.settings.RespStyle = style;
              f.settings.Platform = ConstantSet{static_cast<std::int16_t>(platform)};
              f.settings.UseVar = static_cast<std::int16_t>(variables);
              f.settings.RespConst = static_cast<std::int16_t>(respConst);
              f.settings.UseConst = extra == 0 && respConst == 0 ? 0 : 1;
              forms.push_back(f);
            }
          }
        }
      }
    }
  }
  return forms;
}

std::string XmlEscaped(const std::string& text) {
  std::string out = ReplaceAll(text, "&", "&amp;");
  out = ReplaceAll(out, "<", "&lt;");
  out = ReplaceAll(out, ">", "&gt;");
  return ReplaceAll(out, "\"", "&quot;");
}

// The module: for each form a Sub with the code as generated (compiled, never
// run: it would show a real box) and one with the stand-in box, run once per
// answer of the set.
std::string Module(const std::vector<Form>& forms, const std::string& outPath) {
  std::ostringstream basic;
  basic << kDeclarations;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string code = ReplaceAll(GenerateCode(forms[i].design, forms[i].settings), "\r\n", "\n");
    const char* locals = "  Dim Resp%, Msg$, Capt$\n";
    basic << "Sub AsGenerated" << i << "\n" << locals << code << "End Sub\n";
    std::string run = ReplaceAll(code, "msgbox(", "FakeBox(");
    for (int a = 1; a <= 7; ++a) {
      run = ReplaceAll(run, std::string("' your code for ") + kButtonName[a] + " button",
                       std::string("Hit = Hit & \"") + kButtonName[a] + " \"");
    }
    basic << "Sub Run" << i << "\n" << locals << run << "End Sub\n";
  }
  basic << "Sub Main\n  Dim f As Integer\n  f = FreeFile\n  Open \"" << outPath
        << "\" For Output As #f\n";
  for (std::size_t i = 0; i < forms.size(); ++i) {
    for (int answer : kAnswersOfSet[forms[i].design.buttonSet]) {
      if (answer == 0) continue;
      basic << "  Planned = " << answer << ": Hit = \"\": Run" << i << "\n"
            << "  Print #f, \"" << i << " " << answer << " \" & Passed & \" \" & Hit\n";
    }
  }
  basic << "  Close #f\nEnd Sub\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
         "\"module.dtd\">\n"
         "<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
         "script:name=\"Module1\" script:language=\"StarBasic\">" +
         XmlEscaped(basic.str()) + "</script:module>\n";
}

TEST(GeneratedCodeInRealBasic, EveryFormCompilesAndEveryBranchRunsOnce) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed: the generated code was not run in a "
                    "real Basic. scripts/install-deps.sh --tests installs libreoffice-core.";
  }
  const fs::path dir = fs::temp_directory_path() / ("alertwell-basic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  const std::string soffice = "HOME=" + dir.string() + " timeout 300 soffice --headless " + profile;
  ASSERT_EQ(std::system((soffice + " --terminate_after_init >/dev/null 2>&1").c_str()), 0);

  const std::vector<Form> forms = AllForms();
  const fs::path out = dir / "runs.txt";
  std::ofstream(dir / "profile/user/basic/Standard/Module1.xba", std::ios::binary)
      << Module(forms, out.string());
  // A compile error stops at a dialog nobody answers: the timeout ends it,
  // and no output file says why.
  const int status =
      std::system((soffice + " \"macro:///Standard.Module1.Main\" >/dev/null 2>&1").c_str());
  static_cast<void>(status);  // the output file tells
  std::ifstream in(out);
  ASSERT_TRUE(in) << "LibreOffice Basic did not run the module: a form did not compile. Module: "
                  << (dir / "profile/user/basic/Standard/Module1.xba");

  std::map<std::pair<std::size_t, int>, std::pair<long, std::string>> runs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::size_t form = 0;
    int answer = 0;
    long passed = 0;
    fields >> form >> answer >> passed;
    std::string hit;
    std::getline(fields, hit);
    runs[{form, answer}] = {passed, hit};
  }
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const Form& f = forms[i];
    const bool block = f.design.buttonSet != 0;
    for (int answer : kAnswersOfSet[f.design.buttonSet]) {
      if (answer == 0) continue;
      const auto run = runs.find({i, answer});
      ASSERT_NE(run, runs.end()) << "form " << i << " answer " << answer;
      EXPECT_EQ(run->second.first, BuildButtonFlags(f.design).value) << "form " << i;
      const std::string expected = block ? std::string(" ") + kButtonName[answer] + " " : " ";
      EXPECT_EQ(run->second.second, expected) << "form " << i << " answer " << answer << "\n"
                                              << GenerateCode(f.design, f.settings);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace alertwell
