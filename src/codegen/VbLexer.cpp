#include "codegen/VbLexer.h"

#include <limits>

namespace alertwell::vb {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

int DigitValue(char c, int base) {
  int v = -1;
  if (IsDigit(c)) v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

// A "&" right behind a name or number is its type character only where an
// operator could not follow: "x& = 1", but "x&y" and "vbCrLf&"a"" join.
bool AmpersandIsTypeChar(std::string_view src, std::size_t after) {
  if (after >= src.size()) return true;
  const char c = src[after];
  return IsBlank(c) || IsLineEnd(c) || c == ')' || c == ',' || c == ':' || c == '=' ||
         c == '+' || c == '\'';
}

// Bytes of the UTF-8 sequence a lead byte starts (1 for anything else).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace


Lexer::Lexer(std::string_view source, std::string_view newline)
    : src_(source), newline_(newline) {}

bool Lexer::AtLineEnd() const { return pos_ >= src_.size() || IsLineEnd(src_[pos_]); }

void Lexer::SkipLineEnd() {
  if (pos_ >= src_.size()) return;
  if (src_[pos_] == '\r' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

// " _" with nothing but blanks behind it up to the line end.
bool Lexer::ContinuationAt(std::size_t at) const {
  if (src_[at] != '_') return false;
  if (at > 0 && !IsBlank(src_[at - 1]) && !IsLineEnd(src_[at - 1])) return false;
  std::size_t i = at + 1;
  while (i < src_.size() && IsBlank(src_[i])) ++i;
  return i >= src_.size() || IsLineEnd(src_[i]);
}

// To the line end; a comment whose line ends in " _" goes on on the next
// line, as Visual Basic reads it.
void Lexer::SkipComment() {
  for (;;) {
    const std::size_t end = src_.find_first_of("\r\n", pos_);
    const std::size_t lineEnd = end == std::string_view::npos ? src_.size() : end;
    std::size_t last = lineEnd;
    while (last > pos_ && IsBlank(src_[last - 1])) --last;
    const bool continued = last > pos_ && src_[last - 1] == '_' &&
                           (last - 1 == pos_ || IsBlank(src_[last - 2])) && lineEnd < src_.size();
    pos_ = lineEnd;
    if (!continued) return;
    SkipLineEnd();
  }
}

bool Lexer::MatchesNewline() const {
  if (newline_.empty() || src_.size() - pos_ < newline_.size()) return false;
  if (!SameIgnoringAsciiCase(src_.substr(pos_, newline_.size()), newline_)) return false;
  const std::size_t after = pos_ + newline_.size();
  return !(IsNameChar(newline_.back()) && after < src_.size() && IsNameChar(src_[after]));
}

bool Lexer::LexString(Token& token) {
  const std::size_t start = pos_;
  std::size_t i = pos_ + 1;
  for (;;) {
    i = src_.find_first_of("\"\r\n", i);
    if (i == std::string_view::npos || src_[i] != '"') {
      error_ = "Line " + std::to_string(line_) + " has a string without its closing quote.";
      return false;
    }
    if (i + 1 < src_.size() && src_[i + 1] == '"') {
      i += 2;  // a doubled quote inside the string
      continue;
    }
    break;
  }
  pos_ = i + 1;
  token.kind = TokenKind::Text;
  token.text = src_.substr(start, pos_ - start);
  token.line = line_;
  return true;
}

Token Lexer::LexNumber() {
  Token t;
  t.kind = TokenKind::Number;
  t.line = line_;
  const std::size_t start = pos_;
  constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();
  while (pos_ < src_.size() && IsDigit(src_[pos_])) {
    if (!t.numberUnusable) {
      t.number = t.number * 10 + (src_[pos_] - '0');
      if (t.number > kLongMax) t.numberUnusable = true;
    }
    ++pos_;
  }
  // A fraction or an exponent: not a flag value.
  if (pos_ + 1 < src_.size() && src_[pos_] == '.' && IsDigit(src_[pos_ + 1])) {
    t.numberUnusable = true;
    ++pos_;
    while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
  }
  if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
    std::size_t i = pos_ + 1;
    if (i < src_.size() && (src_[i] == '+' || src_[i] == '-')) ++i;
    if (i < src_.size() && IsDigit(src_[i])) {
      t.numberUnusable = true;
      pos_ = i;
      while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
    }
  }
  if (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (c == '%' || c == '!' || c == '#' || c == '@' ||
        (c == '&' && AmpersandIsTypeChar(src_, pos_ + 1))) {
      ++pos_;
    }
  }
  t.text = src_.substr(start, pos_ - start);
  return t;
}

// &H and &O literals take Visual Basic's types: up to &HFFFF an Integer,
// beyond that (or with "&") a Long, both two's complement.
Token Lexer::LexHexOrOctal() {
  Token t;
  t.kind = TokenKind::Number;
  t.line = line_;
  const std::size_t start = pos_;
  const int base = AsciiLower(src_[pos_ + 1]) == 'h' ? 16 : 8;
  pos_ += 2;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (int d; pos_ < src_.size() && (d = DigitValue(src_[pos_], base)) >= 0; ++pos_) {
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFull) tooLarge = true;
    if (tooLarge) value = 0xFFFFFFFFull + 1;
  }
  char typeChar = 0;
  if (pos_ < src_.size() && (src_[pos_] == '%' || (src_[pos_] == '&' && AmpersandIsTypeChar(src_, pos_ + 1)))) {
    typeChar = src_[pos_++];
  }
  t.text = src_.substr(start, pos_ - start);
  if (tooLarge || (typeChar == '%' && value > 0xFFFF)) {
    t.numberUnusable = true;
  } else if (typeChar != '&' && value <= 0xFFFF) {
    t.number = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  } else {
    t.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  return t;
}

Token Lexer::LexName() {
  Token t;
  t.kind = TokenKind::Name;
  t.line = line_;
  const std::size_t start = pos_;
  while (pos_ < src_.size() && IsNameChar(src_[pos_])) ++pos_;
  if (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (c == '$' || c == '%' || c == '!' || c == '#' || c == '@' ||
        (c == '&' && AmpersandIsTypeChar(src_, pos_ + 1))) {
      ++pos_;
    }
  }
  t.text = src_.substr(start, pos_ - start);
  return t;
}

Lexer::Result Lexer::Next(std::vector<Token>& tokens) {
  tokens.clear();
  bool statementStart = true;
  while (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (IsBlank(c)) {
      ++pos_;
      continue;
    }
    if (IsLineEnd(c)) {
      SkipLineEnd();
      if (!tokens.empty()) return Result::Line;
      statementStart = true;
      continue;
    }
    if (c == '_' && ContinuationAt(pos_)) {
      while (!AtLineEnd()) ++pos_;
      SkipLineEnd();
      continue;
    }
    if (MatchesNewline()) {
      tokens.push_back({TokenKind::Newline, src_.substr(pos_, newline_.size()), line_});
      pos_ += newline_.size();
      statementStart = false;
      continue;
    }
    if (c == '\'') {
      SkipComment();
      continue;
    }
    if (c == '"') {
      Token t;
      if (!LexString(t)) return Result::Failed;
      tokens.push_back(t);
      statementStart = false;
      continue;
    }
    if (IsDigit(c)) {
      tokens.push_back(LexNumber());
      statementStart = false;
      continue;
    }
    if (c == '&' && pos_ + 2 < src_.size()) {
      const char kind = AsciiLower(src_[pos_ + 1]);
      if ((kind == 'h' && DigitValue(src_[pos_ + 2], 16) >= 0) ||
          (kind == 'o' && DigitValue(src_[pos_ + 2], 8) >= 0)) {
        tokens.push_back(LexHexOrOctal());
        statementStart = false;
        continue;
      }
    }
    if (IsLetter(c) || c == '_') {
      Token t = LexName();
      if (statementStart && SameIgnoringAsciiCase(t.text, "Rem")) {
        SkipComment();
        continue;
      }
      tokens.push_back(t);
      statementStart = false;
      continue;
    }
    std::size_t length = 1;
    if (c == ':' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '=') {
      length = 2;
    } else if (c == ':') {
      statementStart = true;
    } else {
      length = SequenceLength(static_cast<unsigned char>(c));
      if (length > src_.size() - pos_) length = 1;
    }
    tokens.push_back({TokenKind::Symbol, src_.substr(pos_, length), line_});
    pos_ += length;
    if (c != ':' || length == 2) statementStart = false;
  }
  return tokens.empty() ? Result::End : Result::Line;
}

}  // namespace alertwell::vb
