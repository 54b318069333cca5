#pragma once
#include <cstdint>
#include <string>

#include "platform/PlatformServices.h"

struct HWND__;

namespace alertwell {

// Our text on the clipboard, rendered only when a program asks for it, so
// that each fetch is seen; other programs' changes are seen through the
// clipboard's format listener. Runs on the thread that creates it: its
// messages are handled while that thread pumps.
class Win32ClipboardOwner : public ClipboardHold {
 public:
  Win32ClipboardOwner();
  ~Win32ClipboardOwner() override;
  Win32ClipboardOwner(const Win32ClipboardOwner&) = delete;
  Win32ClipboardOwner& operator=(const Win32ClipboardOwner&) = delete;

  bool Own(const std::string& text) override;
  bool OwnedText(std::string* text) override;
  // Renders our text for good, so that it outlives us.
  void KeepAfterExit() override;

  bool Ours() const { return ours_; }
  std::uint64_t TextFetches() const { return fetches_; }
  std::uint64_t TakenByOthers() const { return taken_; }

 private:
  static std::intptr_t __stdcall Procedure(HWND__* window, unsigned message, std::uintptr_t w,
                                           std::intptr_t l);
  void Render();

  HWND__* window_ = nullptr;
  std::string text_;
  bool ours_ = false;
  std::uint64_t fetches_ = 0;
  std::uint64_t taken_ = 0;
};

}  // namespace alertwell
