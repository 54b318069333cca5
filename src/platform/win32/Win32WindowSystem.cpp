#include "platform/win32/Win32WindowSystem.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/win32/Win32Text.h"

namespace alertwell {

namespace {

HWND ToHwnd(WindowHandle handle) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

WindowHandle ToHandle(HWND hwnd) {
  return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(hwnd));
}

constexpr std::chrono::milliseconds kActivationBound{1000};
constexpr int kPollMilliseconds = 10;

}  // namespace

Win32WindowSystem::Win32WindowSystem(std::function<void(int)> pump) : pump_(std::move(pump)) {}

WindowHandle Win32WindowSystem::FirstInBand(WindowHandle self) {
  // GW_HWNDFIRST: the highest window of the same kind (topmost or not).
  return ToHandle(GetWindow(ToHwnd(self), GW_HWNDFIRST));
}

WindowHandle Win32WindowSystem::Next(WindowHandle window) {
  return ToHandle(GetWindow(ToHwnd(window), GW_HWNDNEXT));
}

WindowHandle Win32WindowSystem::Owner(WindowHandle window) {
  return ToHandle(GetWindow(ToHwnd(window), GW_OWNER));
}

bool Win32WindowSystem::IsVisible(WindowHandle window) {
  return IsWindowVisible(ToHwnd(window)) != 0;
}

std::string Win32WindowSystem::Title(WindowHandle window) {
  HWND hwnd = ToHwnd(window);
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  // The whole title: a long project name must not hide the IDE.
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, buffer.data(), length + 1);
  if (copied <= 0) return {};
  buffer.resize(static_cast<std::size_t>(copied));
  return WideToUtf8(buffer);
}

WindowHandle Win32WindowSystem::LastActivePopup(WindowHandle window) {
  return ToHandle(GetLastActivePopup(ToHwnd(window)));
}

bool Win32WindowSystem::IsMinimized(WindowHandle window) {
  return window != 0 && IsIconic(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window))) != 0;
}

bool Win32WindowSystem::IsForeground(WindowHandle window) {
  return window != 0 && GetForegroundWindow() == ToHwnd(window);
}

bool Win32WindowSystem::SetForeground(WindowHandle window) {
  if (window == 0 || SetForegroundWindow(ToHwnd(window)) == 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kActivationBound;
  while (!IsForeground(window)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pump_) {
      pump_(kPollMilliseconds);
    } else {
      Sleep(kPollMilliseconds);
    }
  }
  return true;
}

bool Win32WindowSystem::SetTopmost(WindowHandle window, bool on) {
  HWND hwnd = ToHwnd(window);
  if (SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE) == 0) {
    return false;
  }
  SetForegroundWindow(hwnd);
  return true;
}

}  // namespace alertwell
