#include "platform/win32/Win32Clipboard.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/win32/Win32ClipboardOwner.h"
#include "platform/win32/Win32Text.h"

namespace alertwell {

namespace {

// The Basic run-time's error for a clipboard that stays busy.
constexpr int kErrCantOpenClipboard = 521;
constexpr const char* kCantOpenClipboard = "Can't open Clipboard";
constexpr int kOpenAttempts = 50;
constexpr DWORD kOpenRetryMilliseconds = 10;

// Another program may have the clipboard open for a moment.
bool OpenTheClipboard() {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(kOpenRetryMilliseconds);
  }
  return false;
}

}  // namespace

void Win32Clipboard::SetText(const std::string& text) {
  if (owner_ != nullptr) {
    if (!owner_->Own(text)) throw DeliveryError(kErrCantOpenClipboard, kCantOpenClipboard);
    return;
  }
  if (!OpenTheClipboard()) throw DeliveryError(kErrCantOpenClipboard, kCantOpenClipboard);
  EmptyClipboard();
  if (!text.empty()) {
    const std::wstring wide = Utf8ToWide(WithCrLf(text));
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* data = memory != nullptr ? GlobalLock(memory) : nullptr;
    if (data == nullptr) {
      if (memory != nullptr) GlobalFree(memory);
      CloseClipboard();
      throw DeliveryError(kErrCantOpenClipboard, kCantOpenClipboard);
    }
    std::memcpy(data, wide.c_str(), bytes);
    GlobalUnlock(memory);
    // The clipboard owns the memory once it took it.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
}

std::string Win32Clipboard::Text() {
  // Asking ourselves would count as a fetch.
  if (std::string ours; owner_ != nullptr && owner_->OwnedText(&ours)) return ours;
  if (!OpenTheClipboard()) return {};
  std::string text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
      text = WideToUtf8(data);
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace alertwell
