#include "ui/CodeHighlighter.h"

#include "ui/ReadableColours.h"

namespace alertwell {
namespace {

// The words a reader of this code meets; others stay plain.
bool IsKeyword(QStringView word) {
  static constexpr QLatin1StringView kWords[] = {
      QLatin1StringView("and"),     QLatin1StringView("as"),      QLatin1StringView("beep"),
      QLatin1StringView("call"),    QLatin1StringView("case"),    QLatin1StringView("const"),
      QLatin1StringView("dim"),     QLatin1StringView("do"),      QLatin1StringView("else"),
      QLatin1StringView("elseif"),  QLatin1StringView("end"),     QLatin1StringView("exit"),
      QLatin1StringView("false"),   QLatin1StringView("for"),     QLatin1StringView("function"),
      QLatin1StringView("if"),      QLatin1StringView("is"),      QLatin1StringView("loop"),
      QLatin1StringView("msgbox"),  QLatin1StringView("new"),     QLatin1StringView("next"),
      QLatin1StringView("not"),     QLatin1StringView("nothing"), QLatin1StringView("or"),
      QLatin1StringView("private"), QLatin1StringView("public"),  QLatin1StringView("select"),
      QLatin1StringView("set"),     QLatin1StringView("static"),  QLatin1StringView("sub"),
      QLatin1StringView("then"),    QLatin1StringView("to"),      QLatin1StringView("true"),
      QLatin1StringView("while"),   QLatin1StringView("with")};
  for (QLatin1StringView w : kWords) {
    if (w.size() == word.size() && word.compare(w, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The designed colours, chosen for a white page.
const QColor kKeyword(0x00, 0x00, 0x9c);
const QColor kString(0xa3, 0x15, 0x15);
const QColor kComment(0x00, 0x80, 0x00);
const QColor kNumber(0x80, 0x00, 0x80);

}  // namespace

CodeHighlighter::CodeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  keyword_.setForeground(kKeyword);
  keyword_.setFontWeight(QFont::Bold);
  string_.setForeground(kString);
  comment_.setForeground(kComment);
  comment_.setFontItalic(true);
  number_.setForeground(kNumber);
}

void CodeHighlighter::UseBackground(const QColor& background) {
  if (background == background_) return;
  background_ = background;
  keyword_.setForeground(ReadableOn(kKeyword, background));
  string_.setForeground(ReadableOn(kString, background));
  comment_.setForeground(ReadableOn(kComment, background));
  number_.setForeground(ReadableOn(kNumber, background));
  rehighlight();
}

void CodeHighlighter::highlightBlock(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == u'"') {
      // A literal runs to the next lone quote; two quotes stand for one.
      qsizetype end = i + 1;
      while (end < n) {
        if (text[end] == u'"') {
          if (end + 1 < n && text[end + 1] == u'"') {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
      setFormat(static_cast<int>(i), static_cast<int>(end - i), string_);
      i = end;
    } else if (c == u'\'') {
      setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
      return;
    } else if (c.isDigit() ||
               (c == u'&' && i + 1 < n && (text[i + 1] == u'H' || text[i + 1] == u'h') &&
                i + 2 < n && text[i + 2].isLetterOrNumber())) {
      // A number stands alone: the digits of a name such as vbDefaultButton2
      // are part of the word and caught below.
      qsizetype end = i + (c == u'&' ? 2 : 1);
      while (end < n && (text[end].isLetterOrNumber() || text[end] == u'.')) ++end;
      setFormat(static_cast<int>(i), static_cast<int>(end - i), number_);
      i = end;
    } else if (c.isLetter()) {
      qsizetype end = i + 1;
      while (end < n && IsWordChar(text[end])) ++end;
      const QStringView word = QStringView(text).mid(i, end - i);
      if (word.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0) {
        setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
        return;
      }
      if (IsKeyword(word)) setFormat(static_cast<int>(i), static_cast<int>(end - i), keyword_);
      i = end;
    } else {
      ++i;
    }
  }
}

}  // namespace alertwell
