#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Text.h"

namespace alertwell::vb {

enum class TokenKind {
  Name,     // a name with its type character, if any (Msg$)
  Text,     // a string literal; `text` is the literal with its quotes
  Number,   // a decimal, &H or &O literal; its value in `number`
  Symbol,   // punctuation and operators: & + ( ) , . = := : and the like
  Newline,  // the configured linefeed expression, as written
};

struct Token {
  TokenKind kind = TokenKind::Symbol;
  std::string_view text;
  std::size_t line = 1;
  std::int64_t number = 0;
  bool numberUnusable = false;  // too large, or not a whole number
};

// Splits Visual Basic source into logical lines: physical lines joined by
// " _" continuations, comments ("'" and Rem) left out. Statements within a
// line stay apart by ":" symbol tokens.
class Lexer {
 public:
  // `newline` (may be empty) is matched as one Newline token wherever a
  // token starts: the configured linefeed expression, taken as written.
  Lexer(std::string_view source, std::string_view newline);

  enum class Result { Line, End, Failed };
  // The next logical line with at least one token. On Failed, error() says why.
  Result Next(std::vector<Token>& tokens);
  const std::string& error() const { return error_; }

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  bool ContinuationAt(std::size_t at) const;
  void SkipComment();
  bool MatchesNewline() const;
  Token LexNumber();
  Token LexHexOrOctal();
  Token LexName();
  bool LexString(Token& token);

  std::string_view src_;
  std::string_view newline_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::string error_;
};


}  // namespace alertwell::vb
