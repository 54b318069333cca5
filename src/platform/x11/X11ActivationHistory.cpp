#include "platform/x11/X11ActivationHistory.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <iterator>

namespace alertwell {

namespace {
// Windows remembered; the oldest half goes when more come, which only a
// desktop with hundreds of windows ever sees.
constexpr std::size_t kRemembered = 512;
}  // namespace

std::unique_ptr<X11ActivationHistory> X11ActivationHistory::Start(const std::string& displayName) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  return std::unique_ptr<X11ActivationHistory>(
      new X11ActivationHistory(displayName, wake[0], wake[1]));
}

// The connection is opened on the thread: start-up does not wait for it.
X11ActivationHistory::X11ActivationHistory(std::string displayName, int wakeRead, int wakeWrite)
    : wakeRead_(wakeRead), wakeWrite_(wakeWrite) {
  thread_ = std::thread([this, name = std::move(displayName)] {
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) return;
    activeAtom_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    Run();
  });
}

X11ActivationHistory::~X11ActivationHistory() {
  stop_ = true;
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &wake, 1);
  thread_.join();
  if (display_ != nullptr) XCloseDisplay(display_);
  close(wakeRead_);
  close(wakeWrite_);
}

std::uint64_t X11ActivationHistory::LastActivated(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = order_.find(window);
  return it == order_.end() ? 0 : it->second;
}

void X11ActivationHistory::ReadActive() {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), activeAtom_, 0, 1,
                                        False, XA_WINDOW, &type, &format, &items, &after, &data);
  Window active = None;
  if (status == Success && type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
    active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  if (status == Success && type == XA_WINDOW) known_ = true;
  if (active == None || active == last_) return;
  last_ = active;
  std::lock_guard lock(mutex_);
  order_[active] = ++count_;
  if (order_.size() > kRemembered) {
    const std::uint64_t keepFrom = count_ - kRemembered / 2;
    std::erase_if(order_, [&](const auto& entry) { return entry.second < keepFrom; });
  }
}

void X11ActivationHistory::Run() {
  ReadActive();
  while (!stop_) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == activeAtom_) ReadActive();
    }
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[1].revents & POLLIN) != 0 || (fds[0].revents & (POLLHUP | POLLERR)) != 0) break;
  }
}

}  // namespace alertwell
