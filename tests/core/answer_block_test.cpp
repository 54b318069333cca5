#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "codegen/CodeGenerator.h"
#include "model/ExtraFlags.h"
#include "model/MessageBoxDesign.h"

namespace alertwell {
namespace {

std::string Code(std::initializer_list<std::pair<int, std::string>> lines) {
  std::string code;
  for (const auto& [tabs, text] : lines) {
    code += std::string(static_cast<std::size_t>(tabs), '\t') + text + "\r\n";
  }
  return code;
}

GeneratorSettings IfStyle() {
  GeneratorSettings s;
  s.RespStyle = ResponseStyle::IfElseIf;
  return s;
}

MessageBoxDesign Design(int set, std::int32_t extra = 0) {
  MessageBoxDesign d;
  d.message = "Go on?";
  d.buttonSet = set;
  d.extraFlags = extra;
  return d;
}

// Every button set, with the names of each platform: the If block has the
// Select Case block's branches in the same order and the same comments.
TEST(IfElseIfBlock, EveryButtonSetAndPlatform) {
  struct Case {
    int set;
    std::int16_t platform;
    std::int16_t respConst;
    std::string call;
    std::vector<std::pair<std::string, const char*>> branches;  // value text, comment
  };
  const Case cases[] = {
      {1, 2, 1, "Resp% = msgbox(\"Go on?\", vbOKCancel)",
       {{"vbOk", "' your code for OK button"}, {"vbCancel", "' your code for CANCEL button"}}},
      {2, 1, 1, "Resp% = msgbox(\"Go on?\", MB_ABORTRETRYIGNORE)",
       {{"IDABORT", "' your code for ABORT button"},
        {"IDRETRY", "' your code for RETRY button"},
        {"IDIGNORE", "' your code for IGNORE button"}}},
      {3, 2, 1, "Resp% = msgbox(\"Go on?\", vbYesNoCancel)",
       {{"vbYes", "' your code for YES button"},
        {"vbNo", "' your code for NO button"},
        {"vbCancel", "' your code for CANCEL button"}}},
      {4, 2, 0, "Resp% = msgbox(\"Go on?\", vbYesNo)",
       {{"6 Then 'Yes", "' your code for YES button"}, {"7 Then 'No", "' your code for NO button"}}},
      {5, 1, 0, "Resp% = msgbox(\"Go on?\", MB_RETRYCANCEL)",
       {{"4 Then 'Retry", "' your code for RETRY button"},
        {"2 Then 'Cancel", "' your code for CANCEL button"}}},
  };
  for (const Case& c : cases) {
    GeneratorSettings s = IfStyle();
    s.Platform = ConstantSet{c.platform};
    s.RespConst = c.respConst;
    std::string expected = Code({{1, "Beep"}, {1, c.call}});
    bool first = true;
    for (const auto& [value, comment] : c.branches) {
      std::string head = std::string(first ? "If" : "ElseIf") + " Resp% = " + value;
      if (value.find(" Then") == std::string::npos) head += " Then";
      expected += Code({{1, head}, {2, comment}});
      first = false;
    }
    expected += Code({{1, "End If"}});
    EXPECT_EQ(GenerateCode(Design(c.set), s), expected) << "set " << c.set;
  }
}

TEST(IfElseIfBlock, FollowsIndentVariableAndTheBlockSwitch) {
  GeneratorSettings s = IfStyle();
  s.BaseTabs = 0;
  s.UseVar = 1;
  s.VarResp = "Answer";
  s.LastCommand = "";
  EXPECT_EQ(GenerateCode(Design(4), s), Code({{0, "Msg$ = \"Go on?\""},
                                              {0, "Answer = msgbox(Msg$, vbYesNo)"},
                                              {0, "If Answer = vbYes Then"},
                                              {1, "' your code for YES button"},
                                              {0, "ElseIf Answer = vbNo Then"},
                                              {1, "' your code for NO button"},
                                              {0, "End If"}}));
  // No block for OK alone, nor with the block switched off.
  EXPECT_EQ(GenerateCode(Design(0), s), Code({{0, "Msg$ = \"Go on?\""},
                                              {0, "Answer = msgbox(Msg$, vbOKOnly)"}}));
  s.RespIfBlock = 0;
  EXPECT_EQ(GenerateCode(Design(4), s).find("If"), std::string::npos);
}

// The extra flags: sum and both spellings, in the order of the call, for
// each style and platform; the constants off give the number.
TEST(ExtraFlagsInTheCall, OrderSpellingsAndSum) {
  struct Case {
    std::int32_t extra;
    bool modal;
    int defaultButton;
    std::int32_t value;
    const char* vb;
    const char* api;
  };
  const Case cases[] = {
      {16384, false, 1, 16388, "vbYesNo + vbMsgBoxHelpButton", "MB_YESNO + MB_HELP"},
      {768 | 16384, false, 2, 17156, "vbYesNo + vbDefaultButton4 + vbMsgBoxHelpButton",
       "MB_YESNO + MB_DEFBUTTON4 + MB_HELP"},
      {65536, true, 1, 69636, "vbYesNo + vbSystemModal + vbMsgBoxSetForeground",
       "MB_YESNO + MB_SYSTEMMODAL + MB_SETFOREGROUND"},
      {524288 | 1048576, false, 3, 1573380,
       "vbYesNo + vbDefaultButton3 + vbMsgBoxRight + vbMsgBoxRtlReading",
       "MB_YESNO + MB_DEFBUTTON3 + MB_RIGHT + MB_RTLREADING"},
      {kAllExtraFlags, true, 1, 1659652,
       "vbYesNo + vbDefaultButton4 + vbSystemModal + vbMsgBoxHelpButton + "
       "vbMsgBoxSetForeground + vbMsgBoxRight + vbMsgBoxRtlReading",
       "MB_YESNO + MB_DEFBUTTON4 + MB_SYSTEMMODAL + MB_HELP + MB_SETFOREGROUND + MB_RIGHT + "
       "MB_RTLREADING"},
      // Unknown bits of a hand-edited value are no flags.
      {16384 | 1 | 4096 | (1 << 22), false, 1, 16388, "vbYesNo + vbMsgBoxHelpButton",
       "MB_YESNO + MB_HELP"},
  };
  for (const Case& c : cases) {
    MessageBoxDesign d = Design(4, c.extra);
    d.systemModal = c.modal;
    d.defaultButton = c.defaultButton;
    EXPECT_EQ(BuildButtonFlags(d).value, c.value) << c.vb;
    for (ResponseStyle style : {ResponseStyle::SelectCase, ResponseStyle::IfElseIf}) {
      GeneratorSettings s;
      s.RespStyle = style;
      s.RespIfBlock = 0;
      s.LastCommand = "";
      EXPECT_EQ(GenerateCode(d, s), Code({{1, std::string("Resp% = msgbox(\"Go on?\", ") + c.vb + ")"}}));
      s.Platform = ConstantSet::VisualBasic3;
      EXPECT_EQ(GenerateCode(d, s), Code({{1, std::string("Resp% = msgbox(\"Go on?\", ") + c.api + ")"}}));
      s.UseConst = 0;
      EXPECT_EQ(GenerateCode(d, s),
                Code({{1, "Resp% = msgbox(\"Go on?\", " + std::to_string(c.value) + ")"}}));
    }
  }
}

TEST(ExtraFlagsInTheCall, WithoutIconOrSetTheFirstFlagHasNoPlus) {
  GeneratorSettings s;
  s.RespIfBlock = 0;
  s.LastCommand = "";
  EXPECT_EQ(GenerateCode(Design(0, 524288), s), Code({{1, "Resp% = msgbox(\"Go on?\", vbMsgBoxRight)"}}));
}

TEST(PromptLength, LineBreaksCountTwiceAndCharactersOnce) {
  EXPECT_EQ(PromptLength("ab%NL% c"), 5u);
  EXPECT_EQ(PromptLength("\xc3\xa9t\xc3\xa9"), 3u);
  EXPECT_EQ(PromptLength(std::string(kPromptLimit, 'x')), kPromptLimit);
}

}  // namespace
}  // namespace alertwell
