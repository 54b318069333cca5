#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/FocusOffers.h"

class QWidget;

namespace alertwell {

// Leaves the keyboard focus where it is when a click lands on a command that
// types into another program, and takes it for every other click or switch
// to the window. The program the command types into never sees the focus go:
// under Wine, losing it drops the keys the program still has queued.
class TypingCommandFocus : public QObject, public QAbstractNativeEventFilter {
 public:
  // `typingCommands` are the window's controls that type into another
  // program. Made before the window's native window is.
  TypingCommandFocus(FocusOffers& offers, QWidget& window, std::vector<QWidget*> typingCommands);
  ~TypingCommandFocus() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offered(const FocusOffer& offer);
  void Pressed(std::uint32_t time);
  bool PointerOnTypingCommand() const;

  FocusOffers& offers_;
  QWidget& window_;
  std::vector<QWidget*> typingCommands_;
  // An offer left untaken because the pointer was over a typing command; it
  // is taken after all when no press of its time comes (a switch to the
  // window while the pointer happened to rest there).
  std::optional<FocusOffer> declined_;
  std::optional<std::uint32_t> lastPress_;
  QTimer noPressCame_;
};

}  // namespace alertwell
