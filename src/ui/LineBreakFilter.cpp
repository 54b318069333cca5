#include "ui/LineBreakFilter.h"

#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace alertwell {

LineBreakFilter::LineBreakFilter(QString replacement, int maxLength, QLineEdit* box)
    : QValidator(box), replacement_(std::move(replacement)), maxLength_(maxLength) {
  // The box's own text already holds the edit while it is validated: the
  // length before it is the one last shown.
  connect(box, &QLineEdit::textChanged, this,
          [this](const QString& text) { shownLength_ = text.size(); });
}

QValidator::State LineBreakFilter::validate(QString& input, int& pos) const {
  if (!input.contains(QLatin1Char('\n')) && !input.contains(QLatin1Char('\r'))) {
    return TooLong(input) ? Invalid : Acceptable;
  }
  QString fixed;
  int fixedPos = pos;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      const bool pair = c == QLatin1Char('\r') && i + 1 < input.size() &&
                        input[i + 1] == QLatin1Char('\n');
      const int taken = pair ? 2 : 1;
      if (i < pos) fixedPos += static_cast<int>(replacement_.size()) - std::min(taken, pos - i);
      fixed += replacement_;
      if (pair) ++i;
    } else {
      fixed += c;
    }
  }
  if (TooLong(fixed)) return Invalid;
  input = fixed;
  pos = std::clamp(fixedPos, 0, static_cast<int>(fixed.size()));
  return Acceptable;
}

bool LineBreakFilter::TooLong(const QString& text) const {
  return maxLength_ > 0 && text.size() > maxLength_ && text.size() > shownLength_;
}

}  // namespace alertwell
