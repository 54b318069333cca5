#pragma once
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <unordered_set>

#include "delivery/Platform.h"
#include "platform/x11/X11ClipboardOwner.h"
#include "platform/x11/X11Display.h"

namespace alertwell {

// The desktop as a command sees it on X11: menus are the override-redirect
// windows that are mapped (Wine's and the toolkits' popup menus are), the
// clipboard is what our clipboard owner counts. `clipboard` gives that owner
// (starting it when not yet started; null when there is none), asked the
// first time a command looks. Waiting runs the program's own event loop
// through `pump`.
class X11DesktopWatch : public DesktopWatch {
 public:
  X11DesktopWatch(std::shared_ptr<X11Display> display,
                  std::function<X11ClipboardOwner*()> clipboard, std::function<void(int)> pump);
  ~X11DesktopWatch() override;

  DesktopSignals Signals() override;
  void Wait(std::chrono::milliseconds upTo) override;
  void Start() override;
  void Stop() override;

 private:
  void Drain();

  std::shared_ptr<X11Display> display_;
  std::function<X11ClipboardOwner*()> clipboard_;
  std::function<void(int)> pump_;
  bool watching_ = false;
  std::unordered_set<Window> open_;
  std::uint64_t opened_ = 0;
};

}  // namespace alertwell
