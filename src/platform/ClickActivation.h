#pragma once
#include <cstdint>
#include <string_view>

#include "delivery/Platform.h"

namespace alertwell {

// Windows asks a window whether a click into it, while it is inactive,
// should activate it. A click on a command that types into another program
// declines: that program keeps the focus, and with it the keys it still has
// queued (Wine drops them when a program loses the focus). Null where the
// platform has no such request (X11 has the focus offers instead).
class ClickActivation {
 public:
  virtual ~ClickActivation() = default;
  // True when `nativeEvent` (the event as the toolkit hands it over, with the
  // toolkit's name for its kind) is that request, made to `window`.
  virtual bool IsRequest(std::string_view nativeType, const void* nativeEvent,
                         WindowHandle window) const = 0;
  // The answer that leaves the window inactive and lets the click through.
  virtual std::intptr_t Declined() const = 0;
};

}  // namespace alertwell
