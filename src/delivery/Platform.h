#pragma once
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace alertwell {

// A top-level window of the desktop; 0 is no window.
using WindowHandle = std::uint64_t;

// The window functions the IDE locator walks with.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The highest window of `self`'s band (always-on-top or ordinary).
  virtual WindowHandle FirstInBand(WindowHandle self) = 0;
  virtual WindowHandle Next(WindowHandle window) = 0;  // 0 after the last
  virtual WindowHandle Owner(WindowHandle window) = 0; // 0 when unowned
  virtual bool IsVisible(WindowHandle window) = 0;
  virtual std::string Title(WindowHandle window) = 0;  // the whole title
  virtual WindowHandle LastActivePopup(WindowHandle window) = 0;
  // Activates the window; true only when it is verified to be the active one.
  virtual bool SetForeground(WindowHandle window) = 0;
  virtual bool IsForeground(WindowHandle window) = 0;
};

// A failure inside a delivery step, with the number and description that the
// internal-error report shows (the numbers of the Basic run-time).
class DeliveryError : public std::runtime_error {
 public:
  DeliveryError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

inline constexpr int kErrDivisionByZero = 11;
inline constexpr int kErrOverflow = 6;

// The target window was no longer the active one when keys were to be sent.
class TargetLostError : public std::runtime_error {
 public:
  TargetLostError() : std::runtime_error("The target window is no longer active.") {}
};

// Sends keystrokes in the sender notation ("+" Shift, "%" Alt, "^" Ctrl,
// {NAME} keys, parentheses for grouping) to `target`, which must be the active
// window; returns when the keys have been sent and handled as far as the
// platform can tell. Throws TargetLostError when `target` is not active, and
// DeliveryError for other failures. No key stays pressed on any path.
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;
  virtual void SendKeys(WindowHandle target, std::string_view keys) = 0;
};

// Plain text clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() = 0;
  // After keys made another program copy or cut: waits, within `bound`, until
  // the clipboard holds something other than what we put there, and returns
  // its text (what it holds when the bound passes).
  virtual std::string WaitForForeignText(std::chrono::milliseconds bound) = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing the file and returns at once; every failure is ignored.
  virtual void PlayAsync(const std::string& path) = 0;
};

// What the delivery commands ask of the main window.
class DeliveryHost {
 public:
  virtual ~DeliveryHost() = default;
  virtual WindowHandle MainWindow() = 0;
  virtual void ShowHourglass() = 0;
  virtual void RestorePointer() = 0;
  virtual void ProcessMessages() = 0;
  virtual void MinimizeMainWindow() = 0;
};

}  // namespace alertwell
