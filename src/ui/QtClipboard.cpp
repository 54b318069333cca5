#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "platform/PlatformServices.h"

namespace alertwell {

QtClipboard::QtClipboard() : QtClipboard(QGuiApplication::clipboard()) {}

QtClipboard::QtClipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

void QtClipboard::SetText(const std::string& text) {
  if (hold_ != nullptr && hold_->Own(text)) return;
  clipboard_->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

std::string QtClipboard::Text() {
  std::string ours;
  if (hold_ != nullptr && hold_->OwnedText(&ours)) return ours;
  return clipboard_->text(QClipboard::Clipboard).toStdString();
}

}  // namespace alertwell
