#include "platform/win32/Win32ClipboardOwner.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/Win32Text.h"

namespace alertwell {

namespace {

constexpr const wchar_t* kClassName = L"AlertwellClipboardOwner";
constexpr int kOpenAttempts = 50;
constexpr DWORD kOpenRetryMilliseconds = 10;

bool OpenAs(HWND owner) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(kOpenRetryMilliseconds);
  }
  return false;
}

HGLOBAL WideCopy(const std::string& text) {
  const std::wstring wide = Utf8ToWide(WithCrLf(text));
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return nullptr;
  void* data = GlobalLock(memory);
  if (data == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(data, wide.c_str(), bytes);
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

Win32ClipboardOwner::Win32ClipboardOwner() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&Win32ClipboardOwner::Procedure);
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);  // fails harmlessly when registered before
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  AddClipboardFormatListener(window_);
}

Win32ClipboardOwner::~Win32ClipboardOwner() {
  if (window_ == nullptr) return;
  RemoveClipboardFormatListener(window_);
  // Windows asks for every format still to be rendered before the owner goes.
  DestroyWindow(window_);
}

bool Win32ClipboardOwner::Own(const std::string& text) {
  if (window_ == nullptr || !OpenAs(window_)) return false;
  EmptyClipboard();
  text_ = text;
  if (!text.empty()) SetClipboardData(CF_UNICODETEXT, nullptr);  // rendered when asked for
  ours_ = true;
  CloseClipboard();
  return true;
}

bool Win32ClipboardOwner::OwnedText(std::string* text) {
  if (!ours_) return false;
  if (text != nullptr) *text = text_;
  return true;
}

void Win32ClipboardOwner::KeepAfterExit() {
  if (!ours_ || text_.empty() || !OpenAs(window_)) return;
  if (GetClipboardOwner() == window_) Render();
  CloseClipboard();
}

void Win32ClipboardOwner::Render() {
  if (HGLOBAL memory = WideCopy(text_); memory != nullptr &&
                                         SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
  }
}

std::intptr_t __stdcall Win32ClipboardOwner::Procedure(HWND__* window, unsigned message,
                                                       std::uintptr_t w, std::intptr_t l) {
  auto* self = reinterpret_cast<Win32ClipboardOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_RENDERFORMAT:
      if (w == CF_UNICODETEXT) {
        ++self->fetches_;
        self->Render();
      }
      return 0;
    case WM_RENDERALLFORMATS:
      if (OpenClipboard(window)) {
        if (GetClipboardOwner() == window) self->Render();
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:
      self->ours_ = false;  // our own Own empties too, and sets it again
      return 0;
    case WM_CLIPBOARDUPDATE:
      if (GetClipboardOwner() != window) {
        self->ours_ = false;
        ++self->taken_;
      }
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

}  // namespace alertwell
