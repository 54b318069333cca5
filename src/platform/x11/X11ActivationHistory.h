#pragma once
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace alertwell {

// The order in which the window manager activated the desktop's windows, as
// it says in _NET_ACTIVE_WINDOW: what "the window of a program that was
// active last" needs, which no X11 property keeps. Watched from start-up on a
// thread and connection of its own, so that the activations before a command
// are known when it runs.
class X11ActivationHistory {
 public:
  // Null when no thread could be started for it.
  static std::unique_ptr<X11ActivationHistory> Start(const std::string& displayName);
  ~X11ActivationHistory();
  X11ActivationHistory(const X11ActivationHistory&) = delete;
  X11ActivationHistory& operator=(const X11ActivationHistory&) = delete;

  // True once a window manager has named an active window: before that (or
  // without one) the history knows nothing.
  bool Known() const { return known_; }
  // When `window` was last activated: later activations give higher numbers;
  // 0 when it never was while the history watched.
  std::uint64_t LastActivated(Window window) const;

 private:
  X11ActivationHistory(std::string displayName, int wakeRead, int wakeWrite);
  void Run();
  void ReadActive();

  Display* display_ = nullptr;  // the thread's own
  Atom activeAtom_ = None;
  int wakeRead_;
  int wakeWrite_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> known_{false};
  mutable std::mutex mutex_;
  std::unordered_map<Window, std::uint64_t> order_;
  std::uint64_t count_ = 0;
  Window last_ = None;
  std::thread thread_;
};

}  // namespace alertwell
