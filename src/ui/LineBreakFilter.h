#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

namespace alertwell {

// A single-line box never holds a real line break: pasted breaks become the
// marker (message) or a blank (caption). An edit that would take the text
// past the limit is refused whole instead of being cut in the middle of a
// marker; a text already longer (a stored one) may still shrink.
class LineBreakFilter : public QValidator {
 public:
  // `maxLength` 0 means no limit. The filter becomes the box's child.
  LineBreakFilter(QString replacement, int maxLength, QLineEdit* box);

  // The program sets a text (a stored one may be longer than the limit);
  // the box validates it before it tells its change.
  void TextSet(qsizetype length) { shownLength_ = length; }

  State validate(QString& input, int& pos) const override;

 private:
  bool TooLong(const QString& text) const;

  qsizetype shownLength_ = 0;
  QString replacement_;
  int maxLength_;
};

}  // namespace alertwell
