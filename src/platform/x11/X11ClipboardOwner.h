#pragma once
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace alertwell {

// Holds the X CLIPBOARD with our text and serves it, on a thread and a
// connection of its own, so that the text is served whatever the program's
// own event loop is doing, our own Qt reading it included. It counts what the
// selection protocol tells the owner: who asks for the list of formats, who
// fetches the text, and when another client becomes the owner.
class X11ClipboardOwner {
 public:
  struct Counters {
    bool ours = false;
    std::uint64_t taken = 0;         // the owner changed to another client
    std::uint64_t targetsAsked = 0;  // TARGETS requests
    std::uint64_t textAsked = 0;     // requests for the text itself
  };

  // Null when the display cannot be opened or lacks XFixes. `serveOnThread`
  // false: the caller serves with ServeUntilTaken (the keeper process).
  static std::unique_ptr<X11ClipboardOwner> Start(const char* displayName,
                                                  bool serveOnThread = true);
  ~X11ClipboardOwner();
  X11ClipboardOwner(const X11ClipboardOwner&) = delete;
  X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

  // Takes the clipboard with `text`; returns once we are the owner (false
  // when the server refused within a second).
  bool Own(const std::string& text);
  Counters Read() const;
  // Our text while we own the clipboard.
  bool OwnedText(std::string* text) const;

  // Asks a running clipboard manager to keep our text; true once it said it
  // has it. False at once when none runs or we do not own the clipboard.
  bool HandToManager(std::chrono::milliseconds bound);

  // Serves on the calling thread until another client takes the clipboard or
  // the display goes (the keeper process after the program ended).
  void ServeUntilTaken();

 private:
  X11ClipboardOwner(Display* display, int xfixesEvent);
  void Run();
  // On the serving thread: takes ownership of what Own asked for, and asks
  // the manager when HandToManager did.
  void DoRequests();
  void TakeOwnership(const std::string& text);
  // One pass over the pending events; false once the connection is lost.
  bool HandleEvents();
  // Waits up to `milliseconds` for the connection or a wake-up; false once
  // the connection is lost.
  bool Wait(int milliseconds);
  void HandleEvent(XEvent& event);
  void Serve(const XSelectionRequestEvent& request);
  bool Answer(Window requestor, Atom property, Atom target);
  void ContinueTransfer(Window requestor, Atom property);
  Time ServerTime();
  // True for an event about an ownership older than ours.
  bool Earlier(Time time) const;
  void Wake();

  Display* display_;
  int xfixesEvent_;
  Window window_ = None;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;

  Atom clipboard_, targets_, timestamp_, utf8_, textAtom_, incr_, multiple_, manager_,
      saveTargets_, stampProperty_, saveProperty_;

  bool threaded_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: what to own next, and what we own.
  std::string pending_;
  std::uint64_t ownRequests_ = 0;
  std::uint64_t ownsDone_ = 0;
  bool ownFailed_ = false;
  std::shared_ptr<const std::string> text_;
  Time ownedSince_ = CurrentTime;
  bool handRequested_ = false;
  bool handAsked_ = false;
  bool handReplied_ = false;
  bool handAnswered_ = false;

  std::atomic<bool> ours_{false};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<std::uint64_t> targetsAsked_{0};
  std::atomic<std::uint64_t> textAsked_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> broken_{false};

  // Large texts go in pieces (INCR); keyed by requestor and property. Each
  // shares the text it serves: a reader that asks many times and reads
  // nothing costs a few bytes per request, and only so many requests are
  // held, the one idle longest going first.
  struct Transfer {
    std::shared_ptr<const std::string> data;
    std::size_t sent = 0;
    Atom type = None;
    std::chrono::steady_clock::time_point lastActive;
  };
  std::map<std::pair<Window, Atom>, Transfer> transfers_;
  std::size_t chunk_ = 0;
  void EndTransfer(std::map<std::pair<Window, Atom>, Transfer>::iterator it);
  void DropStaleTransfers();
  // On the serving thread: the text in Latin-1, made at the first request
  // for it.
  std::shared_ptr<const std::string> latin1_;

  std::thread thread_;
};

}  // namespace alertwell
