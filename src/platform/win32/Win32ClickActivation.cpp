#include "platform/win32/Win32ClickActivation.h"

#include <windows.h>

#include <cstdint>

namespace alertwell {

bool Win32ClickActivation::IsRequest(std::string_view nativeType, const void* nativeEvent,
                                     WindowHandle window) const {
  if (nativeType != "windows_generic_MSG" || nativeEvent == nullptr) return false;
  const MSG& message = *static_cast<const MSG*>(nativeEvent);
  return message.message == WM_MOUSEACTIVATE &&
         static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(message.hwnd)) == window;
}

std::intptr_t Win32ClickActivation::Declined() const { return MA_NOACTIVATE; }

}  // namespace alertwell
