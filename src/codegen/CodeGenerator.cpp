#include "codegen/CodeGenerator.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "model/ButtonFlagTable.h"
#include "model/Text.h"

namespace alertwell {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// An empty name would leave a statement without its variable or a join
// without its expression. Such values come only from the session in memory
// (the file reads them back as their defaults), so the default stands in.
std::string_view OrDefault(std::string_view value, std::string_view fallback) {
  return Trimmed(value).empty() ? fallback : value;
}

std::string DoubleQuotes(std::string_view text) { return ReplaceAll(text, "\"", "\"\""); }

std::string Indent(int tabs) { return std::string(static_cast<std::size_t>(std::max(tabs, 0)), '\t'); }

// The Buttons argument of the call.
std::string ButtonsArgument(const MessageBoxDesign& design, const GeneratorSettings& settings) {
  ButtonFlags flags = BuildButtonFlags(design);
  if (!flags.apiText.empty() && flags.apiText.front() == '+') {
    flags.apiText.erase(0, 2);
    flags.vbText.erase(0, 2);
  }
  // Other platforms have no constant names for the flags; the number is
  // the only spelling that compiles for them.
  const bool api = settings.Platform == ConstantSet::VisualBasic3;
  if (settings.UseConst == 0 || (!api && settings.Platform != ConstantSet::VisualBasic4)) {
    return std::to_string(flags.value);
  }
  if (flags.value == 0) {
    const FlagSpelling* okOnly = FindFlag(FlagGroup::ButtonSet, 0);
    return api ? okOnly->apiName : okOnly->vbName;
  }
  return TrimBlanks(api ? flags.apiText : flags.vbText);
}

enum AnswerIndex { kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo };

struct AnswerTexts {
  const char* number;
  const char* idName;
  const char* vbName;
  const char* dcName;
  const char* comment;
};

constexpr std::array<AnswerTexts, 7> kAnswers = {{
    {"1 'Ok", "IDOK", "vbOk", "dcOK", "' your code for OK button"},
    {"2 'Cancel", "IDCANCEL", "vbCancel", "dcCancel", "' your code for CANCEL button"},
    {"3 'Abort", "IDABORT", "vbAbort", "dcAbort", "' your code for ABORT button"},
    {"4 'Retry", "IDRETRY", "vbRetry", "dcRetry", "' your code for RETRY button"},
    {"5 'Ignore", "IDIGNORE", "vbIgnore", "dcIgnore", "' your code for IGNORE button"},
    {"6 'Yes", "IDYES", "vbYes", "dcYes", "' your code for YES button"},
    {"7 'No", "IDNO", "vbNo", "dcNo", "' your code for NO button"},
}};

// The answers of each button set, in the order of the buttons in the box;
// -1 ends a shorter list.
constexpr std::array<std::array<int, 3>, 6> kSetAnswers = {{
    {-1, -1, -1},
    {kOk, kCancel, -1},
    {kAbort, kRetry, kIgnore},
    {kYes, kNo, kCancel},
    {kYes, kNo, -1},
    {kRetry, kCancel, -1},
}};

const char* CaseValue(const AnswerTexts& answer, const GeneratorSettings& settings) {
  if (settings.RespConst == 0) return answer.number;
  switch (settings.Platform) {
    case ConstantSet::VisualBasic3: return answer.idName;
    case ConstantSet::VisualBasic4: return answer.vbName;
    case ConstantSet::DcNames: return answer.dcName;
    default: return answer.number;  // no names for other platforms: "Case " alone would not compile
  }
}

void AppendLine(std::string& code, int tabs, std::string_view text) {
  code += Indent(tabs);
  code += text;
  code += kLineEnd;
}

// The If form: "If v = value Then", "ElseIf v = value Then", "End If", the
// comment lines one deeper. A numbered answer keeps its name as a comment
// after "Then" ("If Resp% = 6 Then 'Yes"), where it does not break the line.
void AppendIfBlock(std::string& code, const MessageBoxDesign& design,
                   const GeneratorSettings& settings, int base, std::string_view varResp) {
  bool first = true;
  for (int answer : kSetAnswers[static_cast<std::size_t>(design.buttonSet)]) {
    if (answer < 0) break;
    const AnswerTexts& texts = kAnswers[static_cast<std::size_t>(answer)];
    std::string_view value = CaseValue(texts, settings);
    std::string_view remark;
    if (std::size_t at = value.find(" '"); at != std::string_view::npos) {
      remark = value.substr(at);
      value = value.substr(0, at);
    }
    std::string line = first ? "If " : "ElseIf ";
    line.append(varResp).append(" = ").append(value).append(" Then").append(remark);
    AppendLine(code, base, line);
    AppendLine(code, base + 1, texts.comment);
    first = false;
  }
  AppendLine(code, base, "End If");
}

void AppendResponseBlock(std::string& code, const MessageBoxDesign& design,
                         const GeneratorSettings& settings, int base, std::string_view varResp) {
  if (settings.RespIfBlock == 0 || design.buttonSet < 1 || design.buttonSet > 5) return;
  if (settings.RespStyle == ResponseStyle::IfElseIf) {
    AppendIfBlock(code, design, settings, base, varResp);
    return;
  }
  AppendLine(code, base, std::string("Select Case ").append(varResp));
  for (int answer : kSetAnswers[static_cast<std::size_t>(design.buttonSet)]) {
    if (answer < 0) break;
    const AnswerTexts& texts = kAnswers[static_cast<std::size_t>(answer)];
    AppendLine(code, base + 1, std::string("Case ") + CaseValue(texts, settings));
    AppendLine(code, base + 2, texts.comment);
  }
  AppendLine(code, base, "End Select");
}

}  // namespace

std::string QuoteMessageText(std::string_view message, std::string_view varNL) {
  const std::string quoted = DoubleQuotes(message);
  const std::string_view newline = OrDefault(varNL, "vbLf");
  const std::string_view text = quoted;
  std::string result;
  result.reserve(text.size() + 16);
  // Consecutive markers join their expressions directly ("a" & vbLf & vbLf
  // & "b") instead of leaving an empty literal between them; the user's own
  // text is never rewritten.
  std::size_t from = 0;
  bool afterJoin = false;
  for (std::size_t at = text.find(kLineBreakMarker); at != std::string_view::npos;
       at = text.find(kLineBreakMarker, from)) {
    std::string_view segment = text.substr(from, at - from);
    if (afterJoin && segment.empty()) {
      result.pop_back();  // the quote that opened the empty literal
    } else {
      result += segment;
      result += "\" & ";
    }
    result += newline;
    result += " & \"";
    afterJoin = true;
    from = at + kLineBreakMarker.size();
  }
  result += text.substr(from);
  return result;
}

std::string GenerateCode(const MessageBoxDesign& design, const GeneratorSettings& settings) {
  const std::string message = QuoteMessageText(design.message, settings.VarNL);
  const std::string buttons = ButtonsArgument(design, settings);
  const std::string caption = DoubleQuotes(design.caption);
  const bool hasCaption = !design.caption.empty();
  const int base = std::max<int>(settings.BaseTabs, 0);
  const std::string_view varResp = OrDefault(settings.VarResp, "Resp%");

  std::string code;
  std::string call = std::string(varResp) + " = msgbox(";
  if (settings.UseVar != 0) {
    const std::string_view varMsg = OrDefault(settings.VarMsg, "Msg$");
    const std::string_view varCapt = OrDefault(settings.VarCapt, "Capt$");
    AppendLine(code, base, std::string(varMsg) + " = \"" + message + "\"");
    if (hasCaption) AppendLine(code, base, std::string(varCapt) + " = \"" + caption + "\"");
    call.append(varMsg).append(", ").append(buttons);
    if (hasCaption) call.append(", ").append(varCapt);
  } else {
    call.append("\"").append(message).append("\", ").append(buttons);
    if (hasCaption) call.append(", \"").append(caption).append("\"");
  }
  call += ")";
  if (!settings.LastCommand.empty()) AppendLine(code, base, settings.LastCommand);
  AppendLine(code, base, call);
  AppendResponseBlock(code, design, settings, base, varResp);
  return code;
}

}  // namespace alertwell
