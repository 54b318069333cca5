#pragma once
#include "platform/ClickActivation.h"

namespace alertwell {

// WM_MOUSEACTIVATE, as Qt hands it over ("windows_generic_MSG"); declined
// with MA_NOACTIVATE.
class Win32ClickActivation : public ClickActivation {
 public:
  bool IsRequest(std::string_view nativeType, const void* nativeEvent,
                 WindowHandle window) const override;
  std::intptr_t Declined() const override;
};

}  // namespace alertwell
