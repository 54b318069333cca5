#pragma once
#include <QAbstractNativeEventFilter>
#include <vector>

#include "platform/ClickActivation.h"

class QWidget;

namespace alertwell {

// The Windows form of TypingCommandFocus: a click on a command that types
// into another program leaves our window inactive, so that the program
// keeps the keyboard focus; every other click activates it as usual.
class TypingCommandActivation : public QAbstractNativeEventFilter {
 public:
  TypingCommandActivation(const ClickActivation& activation, QWidget& window,
                          std::vector<QWidget*> typingCommands);
  ~TypingCommandActivation() override;
  TypingCommandActivation(const TypingCommandActivation&) = delete;
  TypingCommandActivation& operator=(const TypingCommandActivation&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  const ClickActivation& activation_;
  QWidget& window_;
  std::vector<QWidget*> typingCommands_;
};

}  // namespace alertwell
