#include "platform/win32/Win32DesktopWatch.h"

#include <windows.h>

#include <utility>

#include "platform/win32/Win32ClipboardOwner.h"

namespace alertwell {

namespace {

bool ForegroundInMenu() {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return false;
  return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

}  // namespace

Win32DesktopWatch::Win32DesktopWatch(std::function<void(int)> pump,
                                     const Win32ClipboardOwner* clipboard)
    : pump_(std::move(pump)), clipboard_(clipboard) {}

void Win32DesktopWatch::Start() {
  watching_ = true;
  wasOpen_ = ForegroundInMenu();
}

void Win32DesktopWatch::Stop() { watching_ = false; }

DesktopSignals Win32DesktopWatch::Signals() {
  DesktopSignals signals;
  signals.menusWatched = watching_;
  if (watching_) {
    const bool open = ForegroundInMenu();
    if (open && !wasOpen_) ++opened_;
    wasOpen_ = open;
    signals.menuOpen = open;
  }
  signals.menusOpened = opened_;
  if (clipboard_ != nullptr) {
    // Nothing on Windows asks for the formats before fetching: targetsAsked stays.
    signals.clipboardWatched = true;
    signals.targetsAskedFirst = false;
    signals.clipboardOurs = clipboard_->Ours();
    signals.clipboardTaken = clipboard_->TakenByOthers();
    signals.textAsked = clipboard_->TextFetches();
  }
  return signals;
}

void Win32DesktopWatch::Wait(std::chrono::milliseconds upTo) {
  if (pump_) {
    pump_(static_cast<int>(upTo.count()));
  } else {
    Sleep(static_cast<DWORD>(upTo.count()));
  }
}

}  // namespace alertwell
