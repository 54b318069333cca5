#include "ui/TypingCommandActivation.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <string_view>
#include <utility>

#include "ui/PointerOnWidgets.h"

namespace alertwell {

TypingCommandActivation::TypingCommandActivation(const ClickActivation& activation, QWidget& window,
                                                 std::vector<QWidget*> typingCommands)
    : activation_(activation), window_(window), typingCommands_(std::move(typingCommands)) {
  qApp->installNativeEventFilter(this);
}

TypingCommandActivation::~TypingCommandActivation() {
  if (qApp != nullptr) qApp->removeNativeEventFilter(this);
}

bool TypingCommandActivation::nativeEventFilter(const QByteArray& eventType, void* message,
                                                qintptr* result) {
  if (!activation_.IsRequest(std::string_view(eventType.constData(), eventType.size()), message,
                             static_cast<WindowHandle>(window_.internalWinId()))) {
    return false;
  }
  // With one of our dialogs open the click goes on to it, as Windows does.
  if (QApplication::activeModalWidget() != nullptr || !PointerOnWidgets(typingCommands_)) {
    return false;
  }
  *result = static_cast<qintptr>(activation_.Declined());
  return true;
}

}  // namespace alertwell
