// The page viewer on Windows: the shell opens the URL with the user's
// browser and tells at once whether it could.
#include "platform/PageViewer.h"

#include <cstddef>
#include <memory>
#include <string>

#include <windows.h>
#include <shellapi.h>

namespace alertwell {

namespace {

class ShellStarted : public StartedPageViewer {
 public:
  bool Ended(int* status) override {
    *status = 0;
    return true;
  }
};

std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

}  // namespace

std::string PageViewerName() { return "the web browser "; }

std::unique_ptr<StartedPageViewer> StartPageViewer(const std::string& url) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", Wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Values above 32 mean the shell started the handler.
  if (reinterpret_cast<INT_PTR>(result) <= 32) return nullptr;
  return std::make_unique<ShellStarted>();
}

}  // namespace alertwell
