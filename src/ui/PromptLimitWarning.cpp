#include "ui/PromptLimitWarning.h"

#include <QPalette>

#include "model/MessageBoxDesign.h"

namespace alertwell {

PromptLimitWarning::PromptLimitWarning(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("lblPromptLimit"));
  setText(QStringLiteral("Over %L1 chars").arg(kPromptLimit));
  // A palette, not a style sheet: the same red without the style-sheet
  // machinery at start-up.
  QPalette red = palette();
  red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
  setPalette(red);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  hide();
}

void PromptLimitWarning::check(const std::string& message) {
  const std::size_t length = PromptLength(message);
  const bool over = length > kPromptLimit;
  if (over) {
    const QString why = QStringLiteral(
                            "The message is %L1 characters long with its line breaks; VB "
                            "refuses a prompt longer than %L2 characters.")
                            .arg(length)
                            .arg(kPromptLimit);
    setToolTip(why);
    setAccessibleName(why);
  }
  setVisible(over);
}

}  // namespace alertwell
