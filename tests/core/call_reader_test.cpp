#include "codegen/CallReader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "codegen/CodeGenerator.h"

namespace alertwell {
namespace {

MessageBoxDesign Design(std::string message, std::string caption = "",
                        MessageIcon icon = MessageIcon::None, int buttonSet = 0,
                        int defaultButton = 1, bool systemModal = false) {
  return {std::move(caption), std::move(message), icon, buttonSet, defaultButton, systemModal};
}

std::string Describe(const MessageBoxDesign& d) {
  return "caption '" + d.caption + "' message '" + d.message + "' icon " +
         std::to_string(IconFlagValue(d.icon)) + " set " + std::to_string(d.buttonSet) +
         " default " + std::to_string(d.defaultButton) + (d.systemModal ? " modal" : "");
}

struct Line {
  const char* name;
  std::string source;
  MessageBoxDesign expected;
};

// What programmers write, as they write it.
TEST(ReadMsgBoxCall, ReadsTheStylesPeopleWrite) {
  using I = MessageIcon;
  const Line lines[] = {
      {"statement", "MsgBox \"Hello\"", Design("Hello")},
      {"parenthesised statement", "MsgBox(\"Hello\")", Design("Hello")},
      {"lower case, icon and title", "msgbox \"Hello\", vbInformation, \"Greeting\"",
       Design("Hello", "Greeting", I::Information)},
      {"Call", "Call MsgBox(\"Done\", vbOKOnly + vbInformation, \"App\")",
       Design("Done", "App", I::Information)},
      {"assigned", "r = MsgBox(\"Quit?\", vbYesNo + vbQuestion, \"Quit\")",
       Design("Quit?", "Quit", I::Question, 4)},
      {"If with Or",
       "If MsgBox(\"Delete?\", vbYesNo Or vbExclamation Or vbDefaultButton2) = vbYes Then",
       Design("Delete?", "", I::Exclamation, 4, 2)},
      {"one-line If, decimal flags", "  If MsgBox(\"Sure?\", 36) = vbNo Then Exit Sub",
       Design("Sure?", "", I::Question, 4)},
      {"continued lines",
       "MsgBox \"First line\" & vbCrLf & _\r\n       \"Second line\", _\r\n       vbCritical, \"Error\"",
       Design("First line%NL% Second line", "Error", I::Critical)},
      {"CR and LF joined with +", "MsgBox \"a\" + vbCr + vbLf + \"b\"", Design("a%NL% b")},
      {"Chr and Chr$", "MsgBox \"a\" & Chr(13) & Chr(10) & \"b\" & Chr$(10) & \"c\"",
       Design("a%NL% b%NL% c")},
      {"two breaks in a row", "MsgBox \"a\" & vbNewLine & vbNewLine & \"b\"",
       Design("a%NL% %NL% b")},
      {"LF CR is one break, as CR LF",
       "MsgBox \"a\" & Chr(10) & Chr(13) & \"b\" & vbLf & vbCr & vbLf & \"c\" & vbCr & vbCr & \"d\"",
       Design("a%NL% b%NL% %NL% c%NL% %NL% d")},
      {"doubled quotes, omitted buttons", "MsgBox \"Say \"\"hi\"\"\", , \"Quote\"",
       Design("Say \"hi\"", "Quote")},
      {"hex flags", "MsgBox \"x\", &H124, \"hex\"", Design("x", "hex", I::Question, 4, 2)},
      {"flags in parentheses", "MsgBox \"x\", (vbYesNo + vbQuestion)",
       Design("x", "", I::Question, 4)},
      {"API constants",
       "MsgBox \"x\", MB_ICONSTOP + MB_RETRYCANCEL + MB_DEFBUTTON3 + MB_SYSTEMMODAL",
       Design("x", "", I::Critical, 5, 3, true)},
      {"any case", "MSGBOX \"X\", VBYESNO + vbquestion", Design("X", "", I::Question, 4)},
      {"only the prompt in parentheses", "MsgBox (\"Hello\"), vbExclamation",
       Design("Hello", "", I::Exclamation)},
      {"named arguments", "MsgBox Prompt:=\"Hi\", Title:=\"T\", Buttons:=vbOKCancel",
       Design("Hi", "T", I::None, 1)},
      {"VBA.MsgBox", "VBA.MsgBox \"x\"", Design("x")},
      {"line number", "100 MsgBox \"x\"", Design("x")},
      {"comment behind, colon in the text", "MsgBox \"x: y\", vbOKOnly: Beep ' tell the user",
       Design("x: y")},
      {"a number joined in", "MsgBox \"Count: \" & 3", Design("Count: 3")},
      {"one-line If with Else", "If bDone Then MsgBox \"yes\" Else Beep", Design("yes")},
      {"the generator's own form",
       "\tMsg$ = \"Save changes?\" & vbLf & \"Unsaved changes will be lost.\"\r\n"
       "\tCapt$ = \"Save\"\r\n\tBeep\r\n"
       "\tResp% = msgbox(Msg$, vbQuestion + vbYesNoCancel + vbDefaultButton2, Capt$)\r\n"
       "\tSelect Case Resp%\r\n\t\tCase vbYes\r\n\t\t\t' your code for YES button\r\n"
       "\t\tCase vbNo\r\n\t\t\t' your code for NO button\r\n\tEnd Select\r\n",
       Design("Save changes?%NL% Unsaved changes will be lost.", "Save", I::Question, 3, 2)},
      {"the manual's example without its help file",
       "Msg = \"Do you want to continue ?\"    ' Define message.\n"
       "Style = vbYesNo Or vbCritical Or vbDefaultButton2    ' Define buttons.\n"
       "Title = \"MsgBox Demonstration\"    ' Define title.\n"
       "Response = MsgBox(Msg, Style, Title)\n",
       Design("Do you want to continue ?", "MsgBox Demonstration", I::Critical, 4, 2)},
      {"a prompt built up, a constant for the style",
       "Const MY_STYLE = vbYesNo + vbQuestion\nDim s As String\ns = \"a\"\ns = s & vbCrLf & \"b\"\n"
       "If MsgBox(s, MY_STYLE) = vbYes Then\n  Beep\nEnd If\n",
       Design("a%NL% b", "", I::Question, 4)},
      {"set in the same branch as the call",
       "If bAsk Then\n  s = \"Go?\"\n  MsgBox s, vbYesNo\nEnd If", Design("Go?", "", I::None, 4)},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    const ReadBackResult read = ReadMsgBoxCall(line.source, "vbLf");
    ASSERT_TRUE(read.ok()) << read.failure;
    EXPECT_EQ(read.design, line.expected) << Describe(read.design);
  }
}

TEST(ReadMsgBoxCall, TheConfiguredLinefeedIsABreak) {
  const ReadBackResult read = ReadMsgBoxCall("MsgBox \"a\" & nl & \"b\" & vbLf & \"c\"", "NL");
  ASSERT_TRUE(read.ok()) << read.failure;
  EXPECT_EQ(read.design.message, "a%NL% b%NL% c");
  // Not configured, it is a variable the text does not set.
  EXPECT_FALSE(ReadMsgBoxCall("MsgBox \"a\" & nl & \"b\"", "vbLf").ok());
}

struct Refusal {
  const char* name;
  std::string source;
  std::string failure;
};

// What the designer cannot show is named, never dropped.
TEST(ReadMsgBoxCall, NamesThePartItCannotRead) {
  const Refusal refusals[] = {
      {"prompt from elsewhere", "MsgBox sMsg",
       "The prompt of the MsgBox call on line 1 uses sMsg, which the text does not set."},
      {"variable that failed",
       "s = \"Hello \" & UserName\nMsgBox s",
       "The prompt of the MsgBox call on line 2 uses s (line 1), which uses UserName, which the "
       "text does not set."},
      {"help button", "MsgBox \"x\", vbYesNo + vbMsgBoxHelpButton",
       "The buttons argument of the MsgBox call on line 1 holds a flag outside the designer's "
       "choices: vbMsgBoxHelpButton (16384)."},
      {"fourth default and task-modal", "MsgBox \"x\", vbDefaultButton4 + MB_TASKMODAL",
       "The buttons argument of the MsgBox call on line 1 holds a flag outside the designer's "
       "choices: vbDefaultButton4 (768), MB_TASKMODAL (8192)."},
      {"help file", "Response = MsgBox(Msg, Style, Title, \"DEMO.HLP\", 1000)",
       "The MsgBox call on line 1 passes help-file arguments, which the designer does not offer."},
      {"two calls", "MsgBox \"a\"\nIf x Then\n  MsgBox \"b\"\nEnd If",
       "The text holds more than one MsgBox call (lines 1 and 3). Select only the one to read back."},
      {"no call", "x = 1", "The text holds no MsgBox call."},
      {"unbalanced quote", "MsgBox \"x\"\nMsgBox \"unclosed, vbYesNo",
       "Line 2 has a string without its closing quote."},
      {"break in the title", "MsgBox \"x\", , \"a\" & vbCrLf & \"b\"",
       "The title of the MsgBox call on line 1 holds a line break, which a caption cannot show."},
      {"text for the flags", "MsgBox \"x\", \"36\"",
       "The buttons argument of the MsgBox call on line 1 is text, not a number."},
      {"a function", "MsgBox Format(Now, \"hh:mm\")",
       "The prompt of the MsgBox call on line 1 calls Format, which the designer cannot work out."},
      {"a property of the running program", "MsgBox Err.Description, vbCritical, App.Title",
       "The prompt of the MsgBox call on line 1 uses Err.Description, which the designer cannot "
       "work out."},
      {"unclosed parenthesis", "MsgBox(\"x\", vbYesNo", "The MsgBox call on line 1 has a parenthesis that is not closed."},
      {"set in a branch the call is not in", "If a Then\n  s = \"x\"\nEnd If\nMsgBox s",
       "The prompt of the MsgBox call on line 4 uses s, which is set on line 2 inside an If, "
       "Select Case or loop block that this line is not in, so its value depends on how the "
       "program runs."},
      {"set in a one-line If", "s = \"a\"\nIf b Then s = \"x\"\nMsgBox s",
       "The prompt of the MsgBox call on line 3 uses s, which is set on line 2 inside an If, "
       "Select Case or loop block that this line is not in, so its value depends on how the "
       "program runs."},
      {"an operator outside the grammar", "MsgBox \"x\", vbYesNo - 1",
       "The buttons argument of the MsgBox call on line 1 could not be read at \"-\"."},
      {"a code-page character", "MsgBox Chr(200)",
       "The prompt of the MsgBox call on line 1 uses Chr(200), whose character depends on the "
       "code page."},
      {"someone else's MsgBox", "obj.MsgBox \"x\"",
       "The MsgBox call on line 1 belongs to obj, not to Visual Basic."},
      {"invalid UTF-8", "MsgBox \"\xFF\"", "The text is not valid UTF-8."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const ReadBackResult read = ReadMsgBoxCall(r.source, "vbLf");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.failure, r.failure);
  }
}

// Hostile input ends in a message, within bounds.
TEST(ReadMsgBoxCall, BoundedOnHostileInput) {
  const std::string deep = "MsgBox " + std::string(10000, '(') + "\"x\"" + std::string(10000, ')');
  EXPECT_EQ(ReadMsgBoxCall(deep, "vbLf").failure,
            "The prompt of the MsgBox call on line 1 nests parentheses deeper than 100.");

  std::string big = "MsgBox \"x\"\n";
  big.resize(10 * 1024 * 1024, ' ');
  EXPECT_EQ(ReadMsgBoxCall(big, "vbLf").failure,
            "The text is longer than 1 MB. Select only the MsgBox call and the lines before it "
            "that set its variables.");

  // A string that doubles on every line stops at its limit.
  std::string doubling = "s = \"0123456789abcdef\"\n";
  for (int i = 0; i < 40; ++i) doubling += "s = s & s\n";
  doubling += "MsgBox s";
  const ReadBackResult read = ReadMsgBoxCall(doubling, "vbLf");
  EXPECT_NE(read.failure.find("is longer than 65536 bytes"), std::string::npos) << read.failure;

  // Many strings, each near the limit: the total is bounded too.
  std::string wide = "s = \"" + std::string(60000, 'x') + "\"\n";
  for (int i = 0; i < 1000; ++i) wide += "a" + std::to_string(i) + " = s\n";
  wide += "MsgBox a1";
  EXPECT_NE(ReadMsgBoxCall(wide, "vbLf").failure.find("more than 32 MB"), std::string::npos);
}

// Whatever the generator writes reads back as the design it came from, for
// every combination of the settings that shape the call.
TEST(ReadMsgBoxCall, ReadsBackWhatTheGeneratorWrites) {
  const std::vector<std::string> messages = {
      "", "Hello", "Save changes to the document?%NL% Unsaved changes will be lost.",
      "%NL% starts with a break", "ends with a break%NL% ", "two%NL% %NL% breaks", "%NL% %NL% ",
      "He said \"hi\" & left", "it's: a ' quote _ and Rem", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
      "a%NL%b has no blank", "\" & vbLf & \"", "tab\there", std::string(300, 'm') + "%NL% end"};
  const std::vector<std::string> captions = {"", "Save", "   ", "\"quoted\"", "it's: Rem", "\xC3\xBC"};
  const std::vector<std::string> newlines = {"vbLf",  "vbCrLf", "vbCr",        "vbNewLine",
                                             "Chr$(10)", "Chr(13) & Chr(10)", "NL", "sNewLine$",
                                             "",      "  ",     "vbLf & vbLf", "VBCRLF"};
  struct Names {
    const char* msg;
    const char* capt;
    const char* resp;
  };
  const Names names[] = {{"Msg$", "Capt$", "Resp%"}, {"sMsg", "sCapt", "Resp"},
                         {"strPrompt", "Title", "lAnswer&"}};
  const char* const lastCommands[] = {"Beep", "", "DoEvents", "Screen.MousePointer = 0"};

  std::vector<MessageBoxDesign> flagDesigns;
  for (int icon = 0; icon < 5; ++icon) {
    for (int set = 0; set < 6; ++set) {
      for (int def = 1; def <= 3; ++def) {
        for (bool modal : {false, true}) {
          flagDesigns.push_back(Design("", "", static_cast<MessageIcon>(icon), set, def, modal));
        }
      }
    }
  }

  std::size_t round = 0;
  int failures = 0;
  for (int useVar : {0, 1}) {
    for (int useConst : {0, 1}) {
      for (int platform : {1, 2, 3}) {
        for (const std::string& newline : newlines) {
          for (const Names& n : names) {
            for (int tabs : {0, 1, 3}) {
              GeneratorSettings s;
              s.UseVar = static_cast<std::int16_t>(useVar);
              s.UseConst = static_cast<std::int16_t>(useConst);
              s.Platform = ConstantSet{static_cast<std::int16_t>(platform)};
              s.VarNL = newline;
              s.VarMsg = n.msg;
              s.VarCapt = n.capt;
              s.VarResp = n.resp;
              s.BaseTabs = static_cast<std::int16_t>(tabs);
              for (MessageBoxDesign d : flagDesigns) {
                ++round;
                d.message = messages[round % messages.size()];
                d.caption = captions[round % captions.size()];
                s.LastCommand = lastCommands[round % 4];
                s.RespIfBlock = static_cast<std::int16_t>(round % 3 != 0);
                s.RespConst = static_cast<std::int16_t>(round % 5 != 0);
                const std::string code = GenerateCode(d, s);
                const ReadBackResult read = ReadMsgBoxCall(code, s.VarNL);
                if (read.ok() && read.design == d) continue;
                if (++failures > 5) continue;
                ADD_FAILURE() << "VarNL '" << newline << "'\n"
                              << code << "\nread: " << (read.ok() ? Describe(read.design) : read.failure)
                              << "\nwanted: " << Describe(d);
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << round << " round trips";
}

}  // namespace
}  // namespace alertwell
