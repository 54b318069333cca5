#include "platform/x11/X11FocusOffers.h"

#include <xcb/xproto.h>

#include <utility>

namespace alertwell {

X11FocusOffers::X11FocusOffers(std::shared_ptr<X11Display> display)
    : display_(std::move(display)) {}

std::optional<FocusOffer> X11FocusOffers::Read(std::string_view nativeType,
                                               const void* nativeEvent) {
  if (nativeType != "xcb_generic_event_t") return std::nullopt;
  const auto* event = static_cast<const xcb_generic_event_t*>(nativeEvent);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return std::nullopt;
  const auto* message = static_cast<const xcb_client_message_event_t*>(nativeEvent);
  if (message->format != 32) return std::nullopt;
  // Interned at the first client message, not at start-up: each is a round
  // trip to the server.
  if (protocols_ == None) {
    protocols_ = display_->atom("WM_PROTOCOLS");
    takeFocus_ = display_->atom("WM_TAKE_FOCUS");
  }
  if (message->type != protocols_ || message->data.data32[0] != takeFocus_) return std::nullopt;
  offeredTime_ = message->data.data32[1];
  focusWhenOffered_ = FocusedWindow();
  return FocusOffer{message->window, offeredTime_};
}

Window X11FocusOffers::FocusedWindow() const {
  Window focused = None;
  int revert = 0;
  XGetInputFocus(display_->get(), &focused, &revert);
  return focused;
}

void X11FocusOffers::Take(const FocusOffer& offer) {
  Display* display = display_->get();
  const auto window = static_cast<Window>(offer.window);
  X11ErrorTrap trap(display);  // the window may be gone or unmapped by now
  XSetInputFocus(display, window, RevertToParent, offer.time);
  if (trap.Failed()) return;
  const Window focused = FocusedWindow();
  if (focused == window) return;
  // The server ignores a request older than the focus's last change. Some
  // window managers (icewm) put on their offer a time from before a focus
  // change they made themselves: when the focus is still where it was as
  // the offer came, that offer is the latest word on it, and it is taken
  // now (for the window offered, or one it passes the offer on to). A focus
  // moved since (the user went on elsewhere) stays.
  if (offer.time != offeredTime_ || focused != focusWhenOffered_) return;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  trap.Failed();
}

}  // namespace alertwell
