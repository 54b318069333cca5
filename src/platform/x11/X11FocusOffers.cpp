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
  return FocusOffer{message->window, message->data.data32[1]};
}

void X11FocusOffers::Take(const FocusOffer& offer) {
  Display* display = display_->get();
  X11ErrorTrap trap(display);  // the window may be gone or unmapped by now
  XSetInputFocus(display, static_cast<Window>(offer.window), RevertToParent, offer.time);
  trap.Failed();
}

}  // namespace alertwell
