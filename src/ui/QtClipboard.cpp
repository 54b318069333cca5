#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QString>
#include <QTimer>

namespace alertwell {

QtClipboard::QtClipboard() : QtClipboard(QGuiApplication::clipboard()) {}

QtClipboard::QtClipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

void QtClipboard::SetText(const std::string& text) {
  lastSet_ = text;
  clipboard_->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

std::string QtClipboard::Text() {
  return clipboard_->text(QClipboard::Clipboard).toStdString();
}

std::string QtClipboard::WaitForForeignText(std::chrono::milliseconds bound) {
  std::string current = Text();
  if (current != lastSet_) return current;

  // A clipboard manager may take the selection over with our own text, so
  // only different text counts as the other program's.
  QEventLoop loop;
  bool arrived = false;
  auto check = [&] {
    current = Text();
    if (current != lastSet_) {
      arrived = true;
      loop.quit();
    }
  };
  QObject::connect(clipboard_, &QClipboard::dataChanged, &loop, check);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(static_cast<int>(bound.count()));
  // The change may have come between the first look and the connection.
  check();
  if (!arrived) loop.exec();
  return arrived ? current : Text();
}

}  // namespace alertwell
