#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "codegen/CodeGenerator.h"

namespace alertwell {
namespace {

// Expected code from (tabs, text) lines, each ended by CR LF.
std::string Code(std::initializer_list<std::pair<int, const char*>> lines) {
  std::string code;
  for (const auto& [tabs, text] : lines) code += std::string(static_cast<std::size_t>(tabs), '\t') + text + "\r\n";
  return code;
}

// The design of the worked example: a save question with two sentences.
MessageBoxDesign SaveQuestion() {
  MessageBoxDesign d;
  d.caption = "Save";
  d.message = "Save changes to the document?%NL% Unsaved changes will be lost.";
  d.icon = MessageIcon::Question;
  d.buttonSet = 3;
  d.defaultButton = 2;
  return d;
}

const char* const kSaveCall =
    "Resp% = msgbox(\"Save changes to the document?\" & vbLf & \"Unsaved changes will be lost.\", "
    "vbQuestion + vbYesNoCancel + vbDefaultButton2, \"Save\")";

TEST(GenerateCode, DefaultSettingsWriteTheWholeText) {
  EXPECT_EQ(GenerateCode(SaveQuestion(), GeneratorSettings{}),
            Code({{1, "Beep"},
                  {1, kSaveCall},
                  {1, "Select Case Resp%"},
                  {2, "Case vbYes"},
                  {3, "' your code for YES button"},
                  {2, "Case vbNo"},
                  {3, "' your code for NO button"},
                  {2, "Case vbCancel"},
                  {3, "' your code for CANCEL button"},
                  {1, "End Select"}}));
}

TEST(GenerateCode, VariablesWithApiConstants) {
  GeneratorSettings s;
  s.UseVar = 1;
  s.Platform = ConstantSet::VisualBasic3;
  s.RespIfBlock = 0;
  EXPECT_EQ(GenerateCode(SaveQuestion(), s),
            Code({{1, "Msg$ = \"Save changes to the document?\" & vbLf & \"Unsaved changes will be lost.\""},
                  {1, "Capt$ = \"Save\""},
                  {1, "Beep"},
                  {1, "Resp% = msgbox(Msg$, MB_ICONQUESTION + MB_YESNOCANCEL + MB_DEFBUTTON2, Capt$)"}}));
}

TEST(GenerateCode, NumericButtonsAndNoCaption) {
  GeneratorSettings s;
  s.UseConst = 0;
  s.RespIfBlock = 0;
  MessageBoxDesign d = SaveQuestion();
  d.caption.clear();
  EXPECT_EQ(GenerateCode(d, s),
            Code({{1, "Beep"},
                  {1, "Resp% = msgbox(\"Save changes to the document?\" & vbLf & \"Unsaved changes "
                      "will be lost.\", 291)"}}));
  s.UseVar = 1;
  EXPECT_EQ(GenerateCode(d, s),
            Code({{1, "Msg$ = \"Save changes to the document?\" & vbLf & \"Unsaved changes will be lost.\""},
                  {1, "Beep"},
                  {1, "Resp% = msgbox(Msg$, 291)"}}));
}

TEST(GenerateCode, EmptyTextsAndQuotes) {
  GeneratorSettings s;
  s.LastCommand = "";
  MessageBoxDesign d;  // blank design: no block either
  EXPECT_EQ(GenerateCode(d, s), Code({{1, "Resp% = msgbox(\"\", vbOKOnly)"}}));
  s.UseVar = 1;
  EXPECT_EQ(GenerateCode(d, s), Code({{1, "Msg$ = \"\""}, {1, "Resp% = msgbox(Msg$, vbOKOnly)"}}));

  // Quotes stand doubled in both literals; a caption of blanks is a caption.
  d.message = "Say \"hi\"";
  d.caption = "\"Q\"";
  EXPECT_EQ(GenerateCode(d, s), Code({{1, "Msg$ = \"Say \"\"hi\"\"\""},
                                      {1, "Capt$ = \"\"\"Q\"\"\""},
                                      {1, "Resp% = msgbox(Msg$, vbOKOnly, Capt$)"}}));
  s.UseVar = 0;
  d.caption = "  ";
  EXPECT_EQ(GenerateCode(d, s), Code({{1, "Resp% = msgbox(\"Say \"\"hi\"\"\", vbOKOnly, \"  \")"}}));
}

// A flags value of 0 must still give the call a second argument that compiles,
// and platforms without flag constants get the number.
TEST(GenerateCode, ButtonsArgumentForEveryPlatform) {
  struct Case {
    int platform;
    int buttonSet;
    const char* call;
  } cases[] = {
      {2, 0, "Resp% = msgbox(\"\", vbOKOnly)"},
      {1, 0, "Resp% = msgbox(\"\", MB_OK)"},
      {3, 0, "Resp% = msgbox(\"\", 0)"},
      {0, 0, "Resp% = msgbox(\"\", 0)"},
      {-5, 0, "Resp% = msgbox(\"\", 0)"},
      {2, 1, "Resp% = msgbox(\"\", vbOKCancel)"},
      {1, 1, "Resp% = msgbox(\"\", MB_OKCANCEL)"},
      {3, 1, "Resp% = msgbox(\"\", 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    GeneratorSettings s;
    s.Platform = ConstantSet{static_cast<std::int16_t>(c.platform)};
    s.RespIfBlock = 0;
    s.LastCommand = "";
    MessageBoxDesign d;
    d.buttonSet = c.buttonSet;
    EXPECT_EQ(GenerateCode(d, s), Code({{1, c.call}}));
  }
}

TEST(GenerateCode, NoIconDropsTheLeadingPlus) {
  GeneratorSettings s;
  s.RespIfBlock = 0;
  s.LastCommand = "";
  MessageBoxDesign d;
  d.buttonSet = 5;
  d.defaultButton = 2;
  d.systemModal = true;
  EXPECT_EQ(GenerateCode(d, s),
            Code({{1, "Resp% = msgbox(\"\", vbRetryCancel + vbDefaultButton2 + vbSystemModal)"}}));
  s.Platform = ConstantSet::VisualBasic3;
  EXPECT_EQ(GenerateCode(d, s),
            Code({{1, "Resp% = msgbox(\"\", MB_RETRYCANCEL + MB_DEFBUTTON2 + MB_SYSTEMMODAL)"}}));
}

TEST(ResponseBlock, BranchesFollowTheButtonsInTheBox) {
  struct Case {
    int buttonSet;
    std::string block;
  } cases[] = {
      {1, Code({{1, "Select Case Resp%"}, {2, "Case vbOk"}, {3, "' your code for OK button"},
                {2, "Case vbCancel"}, {3, "' your code for CANCEL button"}, {1, "End Select"}})},
      {2, Code({{1, "Select Case Resp%"}, {2, "Case vbAbort"}, {3, "' your code for ABORT button"},
                {2, "Case vbRetry"}, {3, "' your code for RETRY button"}, {2, "Case vbIgnore"},
                {3, "' your code for IGNORE button"}, {1, "End Select"}})},
      {4, Code({{1, "Select Case Resp%"}, {2, "Case vbYes"}, {3, "' your code for YES button"},
                {2, "Case vbNo"}, {3, "' your code for NO button"}, {1, "End Select"}})},
      {5, Code({{1, "Select Case Resp%"}, {2, "Case vbRetry"}, {3, "' your code for RETRY button"},
                {2, "Case vbCancel"}, {3, "' your code for CANCEL button"}, {1, "End Select"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttonSet);
    MessageBoxDesign d;
    d.buttonSet = c.buttonSet;
    // Neither the default button nor the icon changes the block.
    d.defaultButton = 2;
    d.icon = MessageIcon::Critical;
    std::string code = GenerateCode(d, GeneratorSettings{});
    ASSERT_GE(code.size(), c.block.size());
    EXPECT_EQ(code.substr(code.size() - c.block.size()), c.block);
  }
}

TEST(ResponseBlock, CaseValueForEveryPlatform) {
  struct Case {
    int respConst;
    int platform;
    const char* yes;
    const char* no;
    const char* cancel;
  } cases[] = {
      {1, 2, "vbYes", "vbNo", "vbCancel"},
      {1, 1, "IDYES", "IDNO", "IDCANCEL"},
      {1, 3, "dcYes", "dcNo", "dcCancel"},
      {0, 1, "6 'Yes", "7 'No", "2 'Cancel"},
      {0, 2, "6 'Yes", "7 'No", "2 'Cancel"},
      // No names for other platforms: numbers, never an empty "Case ".
      {1, 0, "6 'Yes", "7 'No", "2 'Cancel"},
      {1, 4, "6 'Yes", "7 'No", "2 'Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RespConst " << c.respConst << " Platform " << c.platform);
    GeneratorSettings s;
    s.RespConst = static_cast<std::int16_t>(c.respConst);
    s.Platform = ConstantSet{static_cast<std::int16_t>(c.platform)};
    std::string code = GenerateCode(SaveQuestion(), s);
    auto at = code.find("\tSelect Case Resp%\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(code.substr(at),
              Code({{1, "Select Case Resp%"}, {2, (std::string("Case ") + c.yes).c_str()},
                    {3, "' your code for YES button"}, {2, (std::string("Case ") + c.no).c_str()},
                    {3, "' your code for NO button"}, {2, (std::string("Case ") + c.cancel).c_str()},
                    {3, "' your code for CANCEL button"}, {1, "End Select"}}));
  }
}

TEST(ResponseBlock, WrittenOnlyWhenOnAndTheSetHasAChoice) {
  GeneratorSettings s;
  MessageBoxDesign d;
  d.buttonSet = 0;
  EXPECT_EQ(GenerateCode(d, s).find("Select"), std::string::npos);
  d.buttonSet = 9;  // hand-edited template: no buttons to branch on
  EXPECT_EQ(GenerateCode(d, s).find("Select"), std::string::npos);
  d.buttonSet = 4;
  s.RespIfBlock = 0;
  EXPECT_EQ(GenerateCode(d, s).find("Select"), std::string::npos);
}

TEST(GenerateCode, IndentFollowsBaseTabsAndNeverGoesBelowZero) {
  MessageBoxDesign d;
  d.buttonSet = 4;
  GeneratorSettings s;
  s.LastCommand = "";
  const std::string flat = Code({{0, "Resp% = msgbox(\"\", vbYesNo)"},
                                 {0, "Select Case Resp%"},
                                 {1, "Case vbYes"},
                                 {2, "' your code for YES button"},
                                 {1, "Case vbNo"},
                                 {2, "' your code for NO button"},
                                 {0, "End Select"}});
  for (int base : {0, -1, -32768}) {
    SCOPED_TRACE(base);
    s.BaseTabs = static_cast<std::int16_t>(base);
    EXPECT_EQ(GenerateCode(d, s), flat);
  }
  s.BaseTabs = 3;
  s.UseVar = 1;
  d.caption = "T";
  std::string code = GenerateCode(d, s);
  EXPECT_EQ(code.substr(0, 12), "\t\t\tMsg$ = \"\"");
  EXPECT_NE(code.find("\r\n\t\t\tCapt$ = \"T\"\r\n\t\t\tResp% = msgbox("), std::string::npos);
  EXPECT_NE(code.find("\r\n\t\t\t\t\t' your code for NO button\r\n\t\t\tEnd Select\r\n"), std::string::npos);

  s.BaseTabs = 32767;
  code = GenerateCode(d, s);
  EXPECT_EQ(code.compare(code.size() - 14, 14, "\t\tEnd Select\r\n"), 0);
  EXPECT_EQ(code.find_first_not_of('\t'), 32767u);
}

// Names emptied in the dialog would leave "= msgbox(" without a variable;
// the defaults they read back as at the next start stand in.
TEST(GenerateCode, EmptyNamesFallBackToTheirDefaults) {
  GeneratorSettings s;
  s.UseVar = 1;
  s.VarMsg = "";
  s.VarCapt = " ";
  s.VarResp = "";
  s.LastCommand = "";
  MessageBoxDesign d;
  d.caption = "C";
  d.buttonSet = 1;
  std::string code = GenerateCode(d, s);
  EXPECT_EQ(code.substr(0, code.find("\t\tCase")),
            Code({{1, "Msg$ = \"\""},
                  {1, "Capt$ = \"C\""},
                  {1, "Resp% = msgbox(Msg$, vbOKCancel, Capt$)"},
                  {1, "Select Case Resp%"}}));
  // Names are otherwise written exactly as stored.
  s.VarMsg = "m";
  s.VarResp = "r";
  s.LastCommand = "  DoEvents";
  code = GenerateCode(d, s);
  EXPECT_NE(code.find("\tm = \"\"\r\n\tCapt$ = \"C\"\r\n\t  DoEvents\r\n\tr = msgbox(m, vbOKCancel, Capt$)\r\n\tSelect Case r\r\n"),
            std::string::npos);
}

TEST(QuoteMessageText, JoinsAndQuotes) {
  struct Case {
    const char* message;
    const char* varNL;
    const char* inside;
  } cases[] = {
      {"Yes%NL% No", "vbLf", R"(Yes" & vbLf & "No)"},
      {"Yes%NL% %NL% No", "vbLf", R"(Yes" & vbLf & vbLf & "No)"},
      {"a%NL% %NL% %NL% b", "vbCrLf", R"(a" & vbCrLf & vbCrLf & vbCrLf & "b)"},
      {"%NL% x", "vbLf", R"(" & vbLf & "x)"},
      {"x%NL% ", "vbLf", R"(x" & vbLf & ")"},
      {"%NL% %NL% ", "vbLf", R"(" & vbLf & vbLf & ")"},
      {"", "vbLf", ""},
      {"a%NL%b", "vbLf", "a%NL%b"},
      {"x%NL% y", "Chr$(13) & Chr$(10)", R"q(x" & Chr$(13) & Chr$(10) & "y)q"},
      {R"(He said "no")", "vbLf", R"(He said ""no"")"},
      // The user's own text is never shortened.
      {R"(a & " & b)", "vbLf", R"(a & "" & b)"},
      {R"(x & "%NL% %NL% " & y)", "vbLf", R"(x & """ & vbLf & vbLf & """ & y)"},
      // An empty expression would not compile.
      {"a%NL% b", "", R"(a" & vbLf & "b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(QuoteMessageText(c.message, c.varNL), c.inside);
  }
}

}  // namespace
}  // namespace alertwell
