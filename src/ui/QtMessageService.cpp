#include "ui/QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// Test-only: with ALERTWELL_TEST_MESSAGE_LOG=FILE no box is shown; each one
// is appended to FILE as one line and answered with its default button, so
// that scripts can drive the whole program. Beeps are logged as well.
const char* TestMessageLog() {
  static const char* const path = [] {
    const char* value = std::getenv("ALERTWELL_TEST_MESSAGE_LOG");
    return value != nullptr && *value != '\0' ? value : nullptr;
  }();
  return path;
}

void AppendToTestLog(const char* path, std::string line) {
  // One write per line: copies that log at once never mix their lines.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line += '\n';
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  static_cast<void>(written);
  ::close(fd);
}

}  // namespace

void QtMessageService::Beep() {
  if (const char* log = TestMessageLog()) {
    AppendToTestLog(log, "beep");
    return;
  }
  QApplication::beep();
}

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

  // The default button: 256 the second, 512 the third; a box with fewer
  // buttons falls back to the first, as Windows does.
  std::size_t defaultIndex = 0;
  if ((style & 0x300) == MsgStyle::DefaultButton3) defaultIndex = 2;
  else if ((style & 0x300) == MsgStyle::DefaultButton2) defaultIndex = 1;
  if (defaultIndex >= answers.size()) defaultIndex = 0;
  if (auto* push = qobject_cast<QPushButton*>(answers[defaultIndex].first)) box.setDefaultButton(push);

  // Escape answers Cancel where there is one, OK on a box with OK alone.
  for (const auto& [button, answer] : answers) {
    if (answer == IdCancel || (answers.size() == 1 && answer == IdOk)) box.setEscapeButton(button);
  }

  if (const char* log = TestMessageLog()) {
    AppendToTestLog(log, "box\t" + box.windowTitle().toStdString() + "\t" + text);
    return answers[defaultIndex].second;
  }

  if (style & MsgStyle::SystemModal) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
