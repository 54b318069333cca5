#include "ui/TypingCommandFocus.h"

#include <QApplication>
#include <QByteArray>
#include <QMouseEvent>
#include <QWidget>
#include <string_view>
#include <utility>

#include "ui/PointerOnWidgets.h"

namespace alertwell {

namespace {
// The window manager sends its offer just before it lets the click through
// to the window; the click's press follows within this.
constexpr int kPressFollowsOfferMs = 250;
}  // namespace

TypingCommandFocus::TypingCommandFocus(FocusOffers& offers, QWidget& window,
                                       std::vector<QWidget*> typingCommands)
    : offers_(offers), window_(window), typingCommands_(std::move(typingCommands)) {
  // The window manager then offers the focus instead of giving it, and Qt
  // no longer asks for it on every press. Set before the native window is
  // made: a change of flags afterwards makes it again.
  window_.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  qApp->installNativeEventFilter(this);
  for (QWidget* command : typingCommands_) command->installEventFilter(this);
  noPressCame_.setSingleShot(true);
  noPressCame_.setInterval(kPressFollowsOfferMs);
  connect(&noPressCame_, &QTimer::timeout, this, [this] {
    if (auto offer = std::exchange(declined_, std::nullopt)) offers_.Take(*offer);
  });
}

TypingCommandFocus::~TypingCommandFocus() {
  if (qApp != nullptr) qApp->removeNativeEventFilter(this);
}

bool TypingCommandFocus::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
  const std::optional<FocusOffer> offer =
      offers_.Read(std::string_view(eventType.constData(), eventType.size()), message);
  if (offer && offer->window == static_cast<WindowHandle>(window_.internalWinId())) {
    Offered(*offer);
  }
  return false;  // Qt still sees the offer: it passes the focus on to an open modal window
}

bool TypingCommandFocus::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    Pressed(static_cast<std::uint32_t>(static_cast<QMouseEvent*>(event)->timestamp()));
  }
  return false;
}

void TypingCommandFocus::Offered(const FocusOffer& offer) {
  noPressCame_.stop();
  declined_.reset();
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // Qt passes the focus on to the open modal window as well, but at the
    // offer's time as it stands, which the server may refuse as too old.
    offers_.Take(FocusOffer{static_cast<WindowHandle>(modal->window()->winId()), offer.time});
    return;
  }
  if (!PointerOnTypingCommand()) {
    offers_.Take(offer);
    return;
  }
  if (lastPress_ == offer.time) return;  // the press came first
  declined_ = offer;
  noPressCame_.start();
}

void TypingCommandFocus::Pressed(std::uint32_t time) {
  lastPress_ = time;
  if (declined_ && declined_->time == time) {
    declined_.reset();
    noPressCame_.stop();
  }
}

bool TypingCommandFocus::PointerOnTypingCommand() const {
  return PointerOnWidgets(typingCommands_);
}

}  // namespace alertwell
