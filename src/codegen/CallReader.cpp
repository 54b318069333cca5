#include "codegen/CallReader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codegen/VbConstants.h"
#include "codegen/VbLexer.h"
#include "model/Text.h"
#include "model/TextEncoding.h"

namespace alertwell {

namespace {

using vb::Token;
using vb::TokenKind;
using Range = std::span<const Token>;

// Inside a text value the configured linefeed expression is this byte: a
// break of its own, never joined with a CR before it. Literals cannot hold it.
constexpr char kConfiguredBreak = '\0';
constexpr std::size_t kMaxTextBytes = 64 * 1024;
// All text built while reading, copies included: a text that keeps doubling
// its strings ends here rather than eating the memory.
constexpr std::size_t kTextBudget = 32 * 1024 * 1024;
constexpr int kMaxDepth = 100;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One expression that cannot be read. `reason` follows the part's name
// ("The prompt ... uses sMsg (line 2), which ..."); `root` is the innermost
// reason, which is what a variable keeps.
struct ExprError {
  std::string reason;
  std::string root;
};
ExprError Error(std::string reason) { return {reason, reason}; }

// The whole read ends.
struct Fatal {
  std::string message;
};

struct Value {
  bool isText = true;
  std::string text;  // line breaks as CR, LF and kConfiguredBreak
  std::int64_t number = 0;
};

struct Variable {
  std::optional<Value> value;
  std::string failure;  // why the value could not be read
  std::size_t line = 0;
  std::uint64_t block = 0;  // the block it was set in, and that block's depth
  std::size_t depth = 0;
};

bool IsSymbol(const Token& t, std::string_view s) {
  return t.kind == TokenKind::Symbol && t.text == s;
}
bool IsName(const Token& t, std::string_view s) {
  return t.kind == TokenKind::Name && SameIgnoringAsciiCase(t.text, s);
}

std::string_view WithoutTypeChar(std::string_view name) {
  if (!name.empty()) {
    const char c = name.back();
    if (c == '$' || c == '%' || c == '&' || c == '!' || c == '#' || c == '@') {
      name.remove_suffix(1);
    }
  }
  return name;
}

// Msg$ and msg are one variable in Visual Basic.
std::string VariableKey(std::string_view name) {
  return AsciiLowerCase(WithoutTypeChar(name));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string LineText(std::size_t line) { return "line " + std::to_string(line); }

// The index of the ")" that closes the "(" at `open`, or kNone.
std::size_t MatchingParen(Range r, std::size_t open) {
  std::size_t depth = 0;
  for (std::size_t i = open; i < r.size(); ++i) {
    if (IsSymbol(r[i], "(")) {
      ++depth;
    } else if (IsSymbol(r[i], ")")) {
      if (--depth == 0) return i;
    }
  }
  return kNone;
}

std::size_t FindName(Range r, std::string_view name, std::size_t from = 0) {
  for (std::size_t i = from; i < r.size(); ++i) {
    if (IsName(r[i], name)) return i;
  }
  return kNone;
}

// Every line break of a prompt becomes the marker; CR LF counts as one, and
// so does LF CR, which a message box draws as one break too.
std::string ToMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == kConfiguredBreak) {
      const char pair = c == '\r' ? '\n' : c == '\n' ? '\r' : c;
      if (c != kConfiguredBreak && i + 1 < text.size() && text[i + 1] == pair) ++i;
      message += kLineBreakMarker;
    } else {
      message += c;
    }
  }
  return message;
}

class Reader {
 public:
  explicit Reader(std::string configuredNewline) : newline_(std::move(configuredNewline)) {}

  ReadBackResult Run(std::string_view source);

  // The value of a text on its own (the configured linefeed expression).
  std::optional<Value> EvaluateAlone(std::string_view text);

 private:
  // Statements
  void ProcessLine(const std::vector<Token>& line);
  void ProcessStatement(Range r, std::size_t& inlineIfs);
  void ProcessSimple(Range r);
  bool ScanCalls(Range r);
  void TryAssignment(Range r);
  void Assign(const Token& name, Range value);
  void BlockBefore(Range r);
  void BlockAfter(Range r);
  void Push() { blocks_.push_back(nextBlock_++); }
  void Pop();
  void Branch();

  // The call
  void ReadCall(Range r, std::size_t at);
  void ReadArguments(Range args, std::size_t line);
  void Fail(std::string message) { call_ = ReadBackResult{{}, std::move(message)}; }

  // Expressions
  Value Evaluate(Range r);
  Value ParseOr(Range r, std::size_t& i, int depth);
  Value ParseConcat(Range r, std::size_t& i, int depth);
  Value ParseSum(Range r, std::size_t& i, int depth);
  Value ParsePrimary(Range r, std::size_t& i, int depth);
  Value CallFunction(Range r, std::size_t& i, int depth);
  Value Lookup(const Token& name);
  Value Literal(const Token& t);
  void Append(Value& to, const Value& what);
  void Charge(std::size_t bytes);

  std::string newline_;
  std::unordered_map<std::string, Variable> variables_;
  std::vector<std::uint64_t> blocks_{0};  // the open blocks, outermost first
  std::uint64_t nextBlock_ = 1;
  std::size_t built_ = 0;
  int calls_ = 0;
  std::array<std::size_t, 2> callLines_{};
  std::optional<ReadBackResult> call_;
};

// ---- statements ----

ReadBackResult Reader::Run(std::string_view source) {
  if (source.size() > kReadBackLimit) {
    return {{}, "The text is longer than 1 MB. Select only the MsgBox call and the lines before it "
                "that set its variables."};
  }
  if (!IsValidUtf8(source)) return {{}, "The text is not valid UTF-8."};
  vb::Lexer lexer(source, newline_);
  std::vector<Token> line;
  try {
    for (;;) {
      const vb::Lexer::Result result = lexer.Next(line);
      if (result == vb::Lexer::Result::Failed) return {{}, lexer.error()};
      if (result == vb::Lexer::Result::End) break;
      ProcessLine(line);
    }
  } catch (const Fatal& fatal) {
    return {{}, fatal.message};
  }
  if (calls_ == 0) return {{}, "The text holds no MsgBox call."};
  if (calls_ > 1) {
    const std::string where =
        callLines_[0] == callLines_[1]
            ? "both on " + LineText(callLines_[0])
            : "lines " + std::to_string(callLines_[0]) + " and " + std::to_string(callLines_[1]);
    return {{}, "The text holds more than one MsgBox call (" + where +
                    "). Select only the one to read back."};
  }
  return *call_;
}

void Reader::ProcessLine(const std::vector<Token>& line) {
  const Range all(line);
  const std::size_t outerBlocks = blocks_.size();
  std::size_t inlineIfs = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || IsSymbol(all[i], ":")) {
      ProcessStatement(all.subspan(start, i - start), inlineIfs);
      start = i + 1;
    }
  }
  // A one-line If ends with its line.
  if (inlineIfs > 0 && blocks_.size() > outerBlocks) blocks_.resize(outerBlocks);
}

// One statement, with the parts of a one-line If ("If c Then a Else b")
// taken one after the other, each in a block of its own.
void Reader::ProcessStatement(Range r, std::size_t& inlineIfs) {
  for (;;) {
    if (r.size() > 1 && r[0].kind == TokenKind::Number) r = r.subspan(1);  // a line number
    if (r.empty()) return;
    if (IsName(r[0], "Else")) {
      Branch();
      r = r.subspan(1);
      continue;
    }
    if (IsName(r[0], "If")) {
      const std::size_t then = FindName(r, "Then");
      if (then == kNone) {
        ProcessSimple(r);
        return;
      }
      ScanCalls(r.first(then));
      Push();
      if (then + 1 == r.size()) return;  // a block If
      ++inlineIfs;
      r = r.subspan(then + 1);
      continue;
    }
    if (inlineIfs > 0) {
      const std::size_t otherwise = FindName(r, "Else", 1);
      if (otherwise != kNone) {
        ProcessSimple(r.first(otherwise));
        r = r.subspan(otherwise);
        continue;
      }
    }
    ProcessSimple(r);
    return;
  }
}

void Reader::ProcessSimple(Range r) {
  BlockBefore(r);
  if (!ScanCalls(r) && calls_ == 0) TryAssignment(r);
  BlockAfter(r);
}

// Counts the calls in `r`; the first of the text is read.
bool Reader::ScanCalls(Range r) {
  bool found = false;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (!IsName(r[i], "MsgBox")) continue;
    found = true;
    if (calls_ < 2) callLines_[static_cast<std::size_t>(calls_)] = r[i].line;
    if (++calls_ == 1) ReadCall(r, i);
  }
  return found;
}

bool IsModifier(const Token& t) {
  return IsName(t, "Public") || IsName(t, "Private") || IsName(t, "Global") ||
         IsName(t, "Friend") || IsName(t, "Static") || IsName(t, "Dim");
}

void Reader::TryAssignment(Range r) {
  std::size_t k = 0;
  while (k < r.size() && IsModifier(r[k])) ++k;
  if (k < r.size() && IsName(r[k], "Const")) {
    // Const a = 1, b As String = "x"
    Range list = r.subspan(k + 1);
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
      if (i < list.size() && IsSymbol(list[i], "(")) ++depth;
      if (i < list.size() && IsSymbol(list[i], ")")) --depth;
      if (i < list.size() && !(depth == 0 && IsSymbol(list[i], ","))) continue;
      Range one = list.subspan(start, i - start);
      start = i + 1;
      std::size_t equals = 0;
      while (equals < one.size() && !IsSymbol(one[equals], "=")) ++equals;
      if (equals < one.size() && one[0].kind == TokenKind::Name) Assign(one[0], one.subspan(equals + 1));
    }
    return;
  }
  if (k > 0) return;
  if (!r.empty() && IsName(r[0], "Let")) k = 1;
  if (r.size() >= k + 2 && r[k].kind == TokenKind::Name && IsSymbol(r[k + 1], "=")) {
    Assign(r[k], r.subspan(k + 2));
  }
}

void Reader::Assign(const Token& name, Range value) {
  Variable v;
  v.line = name.line;
  v.block = blocks_.back();
  v.depth = blocks_.size() - 1;
  try {
    v.value = Evaluate(value);
  } catch (const ExprError& e) {
    v.failure = e.root;
  }
  variables_[VariableKey(name.text)] = std::move(v);
}

// Blocks are followed so that a value set in a branch or a loop is not taken
// for certain where the call is not in that branch.
void Reader::BlockBefore(Range r) {
  if (r.empty() || r[0].kind != TokenKind::Name) return;
  if (r.size() > 1 && IsSymbol(r[1], "=")) return;
  const Token& f = r[0];
  if (IsName(f, "ElseIf") || IsName(f, "Case")) {
    Branch();
  } else if (IsName(f, "Next") || IsName(f, "Loop") || IsName(f, "Wend")) {
    Pop();
  } else if (IsName(f, "End") && r.size() > 1) {
    for (const char* what : {"If", "Select", "Sub", "Function", "Property", "With", "Type", "Enum"}) {
      if (IsName(r[1], what)) {
        Pop();
        break;
      }
    }
  }
}

void Reader::BlockAfter(Range r) {
  if (r.empty() || r[0].kind != TokenKind::Name) return;
  if (r.size() > 1 && IsSymbol(r[1], "=")) return;
  std::size_t k = 0;
  while (k < r.size() && IsModifier(r[k])) ++k;
  if (k == r.size()) return;
  const Token& f = r[k];
  if (IsName(f, "Sub") || IsName(f, "Function") || IsName(f, "Property") || IsName(f, "Type") ||
      IsName(f, "Enum")) {
    Push();
  } else if (k == 0 && (IsName(f, "Select") || IsName(f, "For") || IsName(f, "Do") ||
                        IsName(f, "While") || IsName(f, "With"))) {
    Push();
  }
}

// A block closed or branched that the text never opened: what was set
// before it lay inside a block of its own.
void Reader::Pop() {
  if (blocks_.size() > 1) {
    blocks_.pop_back();
  } else {
    blocks_[0] = nextBlock_++;
  }
}

void Reader::Branch() { blocks_.back() = nextBlock_++; }

// ---- the call ----

void Reader::ReadCall(Range r, std::size_t at) {
  const std::size_t line = r[at].line;
  const std::string call = "The MsgBox call on " + LineText(line);
  // VBA.MsgBox and Interaction.MsgBox are the same function.
  std::size_t start = at;
  while (start >= 2 && IsSymbol(r[start - 1], ".")) {
    const Token& owner = r[start - 2];
    if (!IsName(owner, "VBA") && !IsName(owner, "Interaction")) {
      Fail(call + " belongs to " + std::string(owner.text) + ", not to Visual Basic.");
      return;
    }
    start -= 2;
  }
  if (start >= 1 && IsSymbol(r[start - 1], ".")) {
    Fail(call + " belongs to an object, not to Visual Basic.");
    return;
  }
  const bool statement = start == 0 || (start == 1 && IsName(r[0], "Call"));
  const Range after = r.subspan(at + 1);
  Range args = after;
  if (!after.empty() && IsSymbol(after[0], "(")) {
    const std::size_t close = MatchingParen(after, 0);
    if (close == kNone) {
      Fail(call + " has a parenthesis that is not closed.");
      return;
    }
    // In a statement, "MsgBox ("x"), 1" puts only the prompt in parentheses.
    if (!statement || close + 1 == after.size()) args = after.subspan(1, close - 1);
  } else if (!statement) {
    Fail(call + " has no prompt.");
    return;
  }
  ReadArguments(args, line);
}

void Reader::ReadArguments(Range args, std::size_t line) {
  const std::string of = " of the MsgBox call on " + LineText(line);
  const std::string call = "The MsgBox call on " + LineText(line);
  static constexpr std::array<const char*, 5> kNames = {"Prompt", "Buttons", "Title", "HelpFile",
                                                        "Context"};
  std::array<std::optional<Range>, 5> given;
  bool named = false;
  std::size_t position = 0;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= args.size(); ++i) {
    if (i < args.size()) {
      if (IsSymbol(args[i], "(")) ++depth;
      if (IsSymbol(args[i], ")") && --depth < 0) {
        Fail(call + " has a \")\" that closes nothing.");
        return;
      }
      if (!(depth == 0 && IsSymbol(args[i], ","))) continue;
    }
    Range piece = args.subspan(start, i - start);
    start = i + 1;
    if (args.empty()) break;
    if (piece.size() >= 2 && piece[0].kind == TokenKind::Name && IsSymbol(piece[1], ":=")) {
      std::size_t which = kNames.size();
      for (std::size_t n = 0; n < kNames.size(); ++n) {
        if (SameIgnoringAsciiCase(piece[0].text, kNames[n])) which = n;
      }
      if (which == kNames.size()) {
        Fail(call + " names an argument " + std::string(piece[0].text) + " that MsgBox does not have.");
        return;
      }
      if (given[which]) {
        Fail(call + " gives the argument " + kNames[which] + " twice.");
        return;
      }
      given[which] = piece.subspan(2);
      named = true;
    } else {
      if (named) {
        Fail(call + " has an argument without its name after named ones.");
        return;
      }
      if (position >= kNames.size()) {
        Fail(call + " has more than five arguments.");
        return;
      }
      if (!piece.empty()) given[position] = piece;
      ++position;
    }
  }
  if (given[3] || given[4]) {
    Fail(call + " passes help-file arguments, which the designer does not offer.");
    return;
  }
  if (!given[0]) {
    Fail(call + " has no prompt.");
    return;
  }

  MessageBoxDesign design;
  const char* part = "The prompt";
  try {
    const Value prompt = Evaluate(*given[0]);
    design.message = ToMessage(prompt.isText ? prompt.text : std::to_string(prompt.number));
    if (given[1]) {
      part = "The buttons argument";
      const Value buttons = Evaluate(*given[1]);
      if (buttons.isText) throw Error("is text, not a number");
      const std::string outside = vb::ApplyButtonsValue(buttons.number, design);
      if (!outside.empty()) throw Error(outside);
    }
    if (given[2]) {
      part = "The title";
      const Value title = Evaluate(*given[2]);
      if (!title.isText) {
        design.caption = std::to_string(title.number);
      } else if (title.text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw Error("holds a line break, which a caption cannot show");
      } else {
        design.caption = title.text;
      }
    }
  } catch (const ExprError& e) {
    Fail(part + of + " " + e.reason + ".");
    return;
  }
  call_ = ReadBackResult{std::move(design), {}};
}

// ---- expressions ----

Value Reader::Evaluate(Range r) {
  if (r.empty()) throw Error("is empty");
  std::size_t i = 0;
  Value v = ParseOr(r, i, 0);
  if (i < r.size()) throw Error("could not be read at " + Quoted(r[i].text));
  return v;
}

std::optional<Value> Reader::EvaluateAlone(std::string_view text) {
  vb::Lexer lexer(text, {});
  std::vector<Token> tokens;
  std::vector<Token> more;
  if (lexer.Next(tokens) != vb::Lexer::Result::Line || lexer.Next(more) != vb::Lexer::Result::End) {
    return std::nullopt;
  }
  try {
    return Evaluate(tokens);
  } catch (const ExprError&) {
  } catch (const Fatal&) {
  }
  return std::nullopt;
}

// Visual Basic's order: + binds closer than &, and & closer than Or.
Value Reader::ParseOr(Range r, std::size_t& i, int depth) {
  Value v = ParseConcat(r, i, depth);
  while (i < r.size() && IsName(r[i], "Or")) {
    ++i;
    const Value w = ParseConcat(r, i, depth);
    if (v.isText || w.isText) throw Error("joins text with Or");
    v.number |= w.number;
  }
  return v;
}

Value Reader::ParseConcat(Range r, std::size_t& i, int depth) {
  Value v = ParseSum(r, i, depth);
  while (i < r.size() && IsSymbol(r[i], "&")) {
    ++i;
    const Value w = ParseSum(r, i, depth);
    Append(v, w);
  }
  return v;
}

Value Reader::ParseSum(Range r, std::size_t& i, int depth) {
  Value v = ParsePrimary(r, i, depth);
  while (i < r.size() && IsSymbol(r[i], "+")) {
    ++i;
    const Value w = ParsePrimary(r, i, depth);
    if (v.isText != w.isText) throw Error("joins text and a number with +");
    if (v.isText) {
      Append(v, w);
    } else {
      v.number += w.number;
      if (v.number > 0xFFFFFFFFll) throw Error("adds up to a number too large for a flag");
    }
  }
  return v;
}

Value Reader::ParsePrimary(Range r, std::size_t& i, int depth) {
  if (i >= r.size()) throw Error("ends where a value should follow");
  const Token& t = r[i];
  switch (t.kind) {
    case TokenKind::Text:
      ++i;
      return Literal(t);
    case TokenKind::Number:
      ++i;
      if (t.numberUnusable) throw Error("uses " + std::string(t.text) + ", which is not a flag value");
      return Value{false, {}, t.number};
    case TokenKind::Newline:
      ++i;
      return Value{true, std::string(1, kConfiguredBreak), 0};
    case TokenKind::Symbol:
      if (t.text == "(") {
        if (depth >= kMaxDepth) throw Error("nests parentheses deeper than " + std::to_string(kMaxDepth));
        ++i;
        Value v = ParseOr(r, i, depth + 1);
        if (i >= r.size() || !IsSymbol(r[i], ")")) {
          throw Error(i >= r.size() ? std::string("has a parenthesis that is not closed")
                                    : "could not be read at " + Quoted(r[i].text));
        }
        ++i;
        return v;
      }
      throw Error("could not be read at " + Quoted(t.text));
    case TokenKind::Name:
      break;
  }
  if (i + 1 < r.size() && IsSymbol(r[i + 1], "(")) return CallFunction(r, i, depth);
  if (i + 2 < r.size() && IsSymbol(r[i + 1], ".") && r[i + 2].kind == TokenKind::Name) {
    // App.Title, Err.Description: known only while the program runs.
    std::string dotted(t.text);
    for (std::size_t j = i + 1; j + 1 < r.size() && IsSymbol(r[j], ".") && r[j + 1].kind == TokenKind::Name; j += 2) {
      dotted += "." + std::string(r[j + 1].text);
    }
    throw Error("uses " + dotted + ", which the designer cannot work out");
  }
  ++i;
  const std::string_view name = WithoutTypeChar(t.text);
  if (auto text = vb::TextConstant(name)) {
    Charge(text->size());
    return Value{true, std::string(*text), 0};
  }
  if (auto style = vb::StyleConstant(name)) return Value{false, {}, *style};
  if (SameIgnoringAsciiCase(name, "vbNullChar")) throw Error("holds a NUL character (vbNullChar)");
  if (IsName(t, "Or") || IsName(t, "And") || IsName(t, "Not") || IsName(t, "Xor")) {
    throw Error("could not be read at " + Quoted(t.text));
  }
  return Lookup(t);
}

// Chr, Chr$, ChrW and ChrW$ of a number; no other function is worked out.
Value Reader::CallFunction(Range r, std::size_t& i, int depth) {
  const Token& name = r[i];
  const std::string_view base = WithoutTypeChar(name.text);
  const bool wide = SameIgnoringAsciiCase(base, "ChrW");
  if (!wide && !SameIgnoringAsciiCase(base, "Chr")) {
    throw Error("calls " + std::string(name.text) + ", which the designer cannot work out");
  }
  if (depth >= kMaxDepth) throw Error("nests parentheses deeper than " + std::to_string(kMaxDepth));
  i += 2;
  const Value arg = ParseOr(r, i, depth + 1);
  if (i >= r.size() || !IsSymbol(r[i], ")")) {
    throw Error(i >= r.size() ? std::string("has a parenthesis that is not closed")
                              : "could not be read at " + Quoted(r[i].text));
  }
  ++i;
  const std::string shown = std::string(name.text) + "(" + (arg.isText ? "..." : std::to_string(arg.number)) + ")";
  if (arg.isText) throw Error("uses " + shown + " of a text");
  std::int64_t code = arg.number;
  if (wide && code < 0 && code >= -32768) code += 65536;
  if (code == 0) throw Error("holds a NUL character (" + shown + ")");
  if (!wide && code >= 128 && code <= 255) {
    throw Error("uses " + shown + ", whose character depends on the code page");
  }
  if (code < 0 || code > (wide ? 0xFFFF : 127) || (code >= 0xD800 && code <= 0xDFFF)) {
    throw Error("uses " + shown + ", which is not a character");
  }
  Value v;
  AppendUtf8(v.text, static_cast<char32_t>(code));
  Charge(v.text.size());
  return v;
}

Value Reader::Lookup(const Token& name) {
  const auto it = variables_.find(VariableKey(name.text));
  const std::string shown(name.text);
  if (it == variables_.end()) throw Error("uses " + shown + ", which the text does not set");
  const Variable& v = it->second;
  if (v.depth >= blocks_.size() || blocks_[v.depth] != v.block) {
    throw Error("uses " + shown + ", which is set on " + LineText(v.line) +
                " inside an If, Select Case or loop block that this line is not in, so its value "
                "depends on how the program runs");
  }
  if (!v.value) throw ExprError{"uses " + shown + " (" + LineText(v.line) + "), which " + v.failure, v.failure};
  Charge(v.value->text.size());
  return *v.value;
}

Value Reader::Literal(const Token& t) {
  const std::string_view inside = t.text.substr(1, t.text.size() - 2);
  Value v;
  v.text.reserve(inside.size());
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\0') throw Error("holds a NUL character");
    v.text += inside[i];
    if (inside[i] == '"') ++i;  // doubled in the source
  }
  Charge(v.text.size());
  if (v.text.size() > kMaxTextBytes) throw Error("is longer than " + std::to_string(kMaxTextBytes) + " bytes");
  return v;
}

void Reader::Append(Value& to, const Value& what) {
  // & makes text of a number, as Visual Basic does.
  if (!to.isText) {
    to.text = std::to_string(to.number);
    to.isText = true;
  }
  const std::string number = what.isText ? std::string() : std::to_string(what.number);
  const std::string& text = what.isText ? what.text : number;
  if (to.text.size() + text.size() > kMaxTextBytes) {
    throw Error("is longer than " + std::to_string(kMaxTextBytes) + " bytes");
  }
  Charge(text.size());
  to.text += text;
}

void Reader::Charge(std::size_t bytes) {
  built_ += bytes;
  if (built_ > kTextBudget) {
    throw Fatal{"The text builds more than 32 MB of strings in its variables, more than is read back."};
  }
}

// The configured linefeed expression is matched as written, unless it is
// one of the built-in line breaks, which are read anyway (and then join: a CR
// and a LF next to each other are one break).
std::string ConfiguredNewline(std::string_view varNL) {
  while (!varNL.empty() && varNL.front() == ' ') varNL.remove_prefix(1);
  while (!varNL.empty() && varNL.back() == ' ') varNL.remove_suffix(1);
  if (varNL.empty()) varNL = "vbLf";  // as the generator takes an empty one
  Reader alone{std::string()};
  if (const auto value = alone.EvaluateAlone(varNL);
      value && value->isText && (value->text == "\r" || value->text == "\n" || value->text == "\r\n")) {
    return {};
  }
  const char first = varNL.front();
  const bool nameOrParen = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') ||
                           first == '_' || first == '(';
  if (!nameOrParen || varNL.find_first_of("'\":\r\n") != std::string_view::npos) return {};
  return std::string(varNL);
}

}  // namespace

ReadBackResult ReadMsgBoxCall(std::string_view source, std::string_view varNL) {
  Reader reader(ConfiguredNewline(varNL));
  return reader.Run(source);
}

}  // namespace alertwell
