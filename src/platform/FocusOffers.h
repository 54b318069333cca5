#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "delivery/Platform.h"

namespace alertwell {

// The window manager's offer of the keyboard focus to one of our windows.
struct FocusOffer {
  WindowHandle window = 0;
  // The server time of the click or switch behind it: an offer made for a
  // click carries the time of that click's press.
  std::uint32_t time = 0;
};

// A window that takes the keyboard focus only when it chooses to, each time
// the window manager offers it (a click into it, a switch to it). A click on
// a command that types into another program must leave that program focused:
// Wine drops the keys a program still has queued when it loses the focus.
// Null where the platform has no such model (Windows keeps those keys).
class FocusOffers {
 public:
  virtual ~FocusOffers() = default;
  // The offer `nativeEvent` makes, if it is one; the event as the toolkit
  // hands it over, with the toolkit's name for its kind.
  virtual std::optional<FocusOffer> Read(std::string_view nativeType, const void* nativeEvent) = 0;
  // Takes the focus an offer was made for, at the offer's time, so that a
  // later change of the focus is not undone.
  virtual void Take(const FocusOffer& offer) = 0;
};

}  // namespace alertwell
