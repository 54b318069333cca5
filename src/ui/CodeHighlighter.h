#pragma once
#include <QColor>
#include <QSyntaxHighlighter>

namespace alertwell {

// Colours Visual Basic lines: keywords, string literals (with doubled
// quotes inside), comments (an apostrophe or Rem outside a literal, to the
// end of the line) and numbers. Every line stands alone: the generated code
// never continues a literal or a comment onto the next line.
class CodeHighlighter : public QSyntaxHighlighter {
 public:
  explicit CodeHighlighter(QTextDocument* document);

  // Colours that read on `background`: as designed on a light one, the same
  // hues lighter on a dark one. Colours the text again.
  void UseBackground(const QColor& background);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat keyword_;
  QTextCharFormat string_;
  QTextCharFormat comment_;
  QTextCharFormat number_;
  QColor background_;
};

}  // namespace alertwell
