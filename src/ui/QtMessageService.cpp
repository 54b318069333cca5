#include "ui/QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace alertwell {
namespace {

struct BoxButton {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<BoxButton> ButtonsOf(int set) {
  switch (set) {
    case MsgStyle::OkCancel:
      return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case MsgStyle::AbortRetryIgnore:
      return {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry},
              {QMessageBox::Ignore, IdIgnore}};
    case MsgStyle::YesNoCancel:
      return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case MsgStyle::YesNo:
      return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case MsgStyle::RetryCancel:
      return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    default:  // 0, and the values Windows does not define, show OK alone
      return {{QMessageBox::Ok, IdOk}};
  }
}

QMessageBox::Icon IconOf(int style) {
  switch (style & 0x70) {
    case MsgStyle::Critical: return QMessageBox::Critical;
    case MsgStyle::Question: return QMessageBox::Question;
    case MsgStyle::Exclamation: return QMessageBox::Warning;
    case MsgStyle::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The box shows the text as it is: no markup is interpreted, and CR LF is
// one line break, as on Windows.
QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// A box wide enough for its title, which the window manager would cut short
// on a narrow box. It grows before it first appears, so it never jumps, and
// again whenever the box recomputes its size.
class TitledMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  bool event(QEvent* event) override {
    const bool result = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) WidenForTitle(false);
    return result;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    WidenForTitle(true);
  }

 private:
  void WidenForTitle(bool recentre) {
    // Title bars use a bold font and carry an icon and three buttons.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int need =
        std::min(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 150, 600);
    if (width() >= need) return;
    const int grow = need - width();
    setFixedWidth(need);
    if (recentre) move(x() - grow / 2, y());
  }
};

}  // namespace

void QtMessageService::Beep() { QApplication::beep(); }

int QtMessageService::Show(const std::string& text, int style, const std::string& title) {
  QWidget* owner = owner_ ? owner_() : QApplication::activeWindow();
  TitledMessageBox box(owner);
  box.setWindowTitle(title.empty() ? QString::fromUtf8(kProgramTitle)
                                   : QString::fromStdString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(DisplayText(text));
  box.setIcon(IconOf(style));
  const std::vector<BoxButton> buttons = ButtonsOf(style & 0x0F);
  std::vector<std::pair<QAbstractButton*, int>> answers;
  for (const BoxButton& b : buttons) answers.emplace_back(box.addButton(b.button), b.answer);
  // Help comes after the set's buttons and, as on Windows, does not close
  // the box (the owner would be asked for help; the test box has none).
  if (style & MsgStyle::HelpButton) {
    QAbstractButton* help = box.addButton(QMessageBox::Help);
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    answers.emplace_back(help, 0);
  }

  // The default button: 256 the second, 512 the third, 768 the fourth; a
  // box with fewer buttons falls back to the first, as Windows does.
  std::size_t defaultIndex = 0;
  if ((style & 0x300) == MsgStyle::DefaultButton4) defaultIndex = 3;
  else if ((style & 0x300) == MsgStyle::DefaultButton3) defaultIndex = 2;
  else if ((style & 0x300) == MsgStyle::DefaultButton2) defaultIndex = 1;
  if (defaultIndex >= answers.size()) defaultIndex = 0;
  if (auto* push = qobject_cast<QPushButton*>(answers[defaultIndex].first)) box.setDefaultButton(push);

  // Escape answers Cancel where there is one, OK on a box with OK alone.
  for (const auto& [button, answer] : answers) {
    if (answer == IdCancel || (buttons.size() == 1 && answer == IdOk)) box.setEscapeButton(button);
  }

  if (style & MsgStyle::SystemModal) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }

  if (style & MsgStyle::RtlReading) box.setLayoutDirection(Qt::RightToLeft);
  if (style & MsgStyle::RightAligned) {
    // Right-aligned text; with right-to-left reading Qt's own mirror would
    // put it to the left, as Windows does.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  if (style & MsgStyle::SetForeground) {
    box.show();
    box.raise();
    box.activateWindow();
  }

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, answer] : answers) {
    if (button == clicked) return answer;
  }
  // Closed without a button (only possible where Escape is allowed).
  for (const auto& [button, answer] : answers) {
    if (button == box.escapeButton()) return answer;
  }
  return answers.front().second;
}

}  // namespace alertwell
