#include "platform/x11/X11DesktopWatch.h"

#include <thread>
#include <utility>

namespace alertwell {

X11DesktopWatch::X11DesktopWatch(std::shared_ptr<X11Display> display,
                                 std::function<X11ClipboardOwner*()> clipboard,
                                 std::function<void(int)> pump)
    : display_(std::move(display)), clipboard_(std::move(clipboard)), pump_(std::move(pump)) {}

X11DesktopWatch::~X11DesktopWatch() { Stop(); }

void X11DesktopWatch::Start() {
  if (watching_) return;
  watching_ = true;
  XSelectInput(display_->get(), display_->root(), SubstructureNotifyMask);
  XSync(display_->get(), False);
  Drain();
  open_.clear();
}

void X11DesktopWatch::Stop() {
  if (!watching_) return;
  watching_ = false;
  XSelectInput(display_->get(), display_->root(), NoEventMask);
  XSync(display_->get(), False);
  Drain();
  open_.clear();
}

void X11DesktopWatch::Drain() {
  Display* d = display_->get();
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (!watching_) continue;
    if (event.type == MapNotify && event.xmap.override_redirect) {
      open_.insert(event.xmap.window);
      ++opened_;
    } else if (event.type == UnmapNotify) {
      open_.erase(event.xunmap.window);
    } else if (event.type == DestroyNotify) {
      open_.erase(event.xdestroywindow.window);
    }
  }
}

DesktopSignals X11DesktopWatch::Signals() {
  XSync(display_->get(), False);
  Drain();
  DesktopSignals signals;
  signals.menusWatched = watching_;
  signals.menuOpen = !open_.empty();
  signals.menusOpened = opened_;
  X11ClipboardOwner* owner = clipboard_ ? clipboard_() : nullptr;
  if (owner != nullptr) {
    const X11ClipboardOwner::Counters counters = owner->Read();
    signals.clipboardWatched = true;
    signals.clipboardOurs = counters.ours;
    signals.clipboardTaken = counters.taken;
    signals.targetsAsked = counters.targetsAsked;
    signals.textAsked = counters.textAsked;
  }
  return signals;
}

void X11DesktopWatch::Wait(std::chrono::milliseconds upTo) {
  const int milliseconds = static_cast<int>(upTo.count());
  if (pump_) {
    pump_(milliseconds);
  } else {
    std::this_thread::sleep_for(upTo);
  }
}

}  // namespace alertwell
