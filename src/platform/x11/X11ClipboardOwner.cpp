#include "platform/x11/X11ClipboardOwner.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/Text.h"
#include "platform/x11/X11ServingConnections.h"

namespace alertwell {

namespace {

// Text for clients that ask for Latin-1 (STRING): what Latin-1 lacks
// becomes a question mark.
std::string Latin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::string_view rest = utf8;
  while (!rest.empty()) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceLength(rest, &code);
    out += length != 0 && code < 0x100 ? static_cast<char>(code) : '?';
    rest.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

// The display broke: the serving loop ends instead of Xlib ending the process.
void DisplayBroke(Display*, void* owner) {
  *static_cast<std::atomic<bool>*>(owner) = true;
}

// Transfers held at once for readers that fetch a large text in pieces, and
// how long one may wait for its reader's next step: a reader that asks and
// never reads would otherwise be served for as long as we run.
constexpr std::size_t kMaxTransfers = 16;
constexpr std::chrono::seconds kTransferIdleLimit{30};

}  // namespace

std::unique_ptr<X11ClipboardOwner> X11ClipboardOwner::Start(const char* displayName,
                                                             bool serveOnThread) {
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    XCloseDisplay(display);
    return nullptr;
  }
  std::unique_ptr<X11ClipboardOwner> owner(new X11ClipboardOwner(display, eventBase));
  XSetIOErrorExitHandler(display, DisplayBroke, &owner->broken_);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  owner->wakeRead_ = pipeEnds[0];
  owner->wakeWrite_ = pipeEnds[1];
  owner->threaded_ = serveOnThread;
  if (serveOnThread) owner->thread_ = std::thread([o = owner.get()] { o->Run(); });
  return owner;
}

X11ClipboardOwner::X11ClipboardOwner(Display* display, int xfixesEvent)
    : display_(display), xfixesEvent_(xfixesEvent) {
  clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  timestamp_ = XInternAtom(display_, "TIMESTAMP", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  textAtom_ = XInternAtom(display_, "TEXT", False);
  incr_ = XInternAtom(display_, "INCR", False);
  multiple_ = XInternAtom(display_, "MULTIPLE", False);
  manager_ = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
  saveTargets_ = XInternAtom(display_, "SAVE_TARGETS", False);
  stampProperty_ = XInternAtom(display_, "_ALERTWELL_TIME", False);
  saveProperty_ = XInternAtom(display_, "_ALERTWELL_SAVED", False);

  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                          InputOnly, CopyFromParent, CWEventMask, &attributes);
  XFixesSelectSelectionInput(display_, window_, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  // Pieces of a quarter of the largest request leave room for the header.
  long maxRequest = XExtendedMaxRequestSize(display_);
  if (maxRequest == 0) maxRequest = XMaxRequestSize(display_);
  chunk_ = std::clamp<std::size_t>(static_cast<std::size_t>(maxRequest), 4096, 1 << 20);
  AddServingConnection(display_, window_);
  // Started by a command, just before it makes the IDE copy: the server has
  // taken the request for owner changes before that copy can happen.
  XSync(display_, False);
}

X11ClipboardOwner::~X11ClipboardOwner() {
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
  RemoveServingConnection(display_);
  // A broken display is left alone: closing it would touch the dead socket.
  if (!broken_) XCloseDisplay(display_);
}

void X11ClipboardOwner::Wake() {
  if (wakeWrite_ < 0) return;
  const char byte = 1;
  [[maybe_unused]] auto written = write(wakeWrite_, &byte, 1);
}

Time X11ClipboardOwner::ServerTime() {
  // A zero-length append makes the server stamp a PropertyNotify with its time.
  XChangeProperty(display_, window_, stampProperty_, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(display_);
  // Not XWindowEvent: on a lost connection it would wait for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!broken_ && std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (!XCheckWindowEvent(display_, window_, PropertyChangeMask, &event)) {
      pollfd fd = {ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    if (event.xproperty.atom == stampProperty_) return event.xproperty.time;
    HandleEvent(event);
  }
  return CurrentTime;
}

void X11ClipboardOwner::TakeOwnership(const std::string& text) {
  const Time now = ServerTime();
  {
    std::lock_guard lock(mutex_);
    text_ = std::make_shared<const std::string>(text);
    ownedSince_ = now;
  }
  latin1_.reset();
  while (!transfers_.empty()) EndTransfer(transfers_.begin());
  // Set before the owner changes, so that our own notification is not
  // counted as someone else's.
  ours_ = true;
  XSetSelectionOwner(display_, clipboard_, window_, now);
  const bool owned = XGetSelectionOwner(display_, clipboard_) == window_;
  if (!owned) ours_ = false;
  std::lock_guard lock(mutex_);
  ownFailed_ = !owned;
}

bool X11ClipboardOwner::Own(const std::string& text) {
  if (broken_) return false;
  if (!threaded_) {
    TakeOwnership(text);
    return ours_ && !broken_;
  }
  std::unique_lock lock(mutex_);
  pending_ = text;
  const std::uint64_t ticket = ++ownRequests_;
  Wake();
  const bool done = changed_.wait_for(lock, std::chrono::seconds(1),
                                      [&] { return ownsDone_ >= ticket || broken_; });
  return done && !ownFailed_ && ours_ && !broken_;
}

void X11ClipboardOwner::DoRequests() {
  std::string text;
  std::uint64_t ticket = 0;
  bool askManager = false;
  if (broken_) return;
  {
    std::lock_guard lock(mutex_);
    if (ownRequests_ != ownsDone_) {
      text = pending_;
      ticket = ownRequests_;
    }
    if (handRequested_ && !handAsked_) {
      handAsked_ = true;
      askManager = true;
    }
  }
  if (ticket != 0) {
    HandleEvents();  // what happened before we take the clipboard again
    TakeOwnership(text);
    std::lock_guard lock(mutex_);
    ownsDone_ = ticket;
    changed_.notify_all();
  }
  if (askManager) {
    XConvertSelection(display_, manager_, saveTargets_, saveProperty_, window_, ServerTime());
    XFlush(display_);
  }
}

X11ClipboardOwner::Counters X11ClipboardOwner::Read() const {
  Counters counters;
  counters.ours = ours_;
  counters.taken = taken_;
  counters.targetsAsked = targetsAsked_;
  counters.textAsked = textAsked_;
  return counters;
}

bool X11ClipboardOwner::OwnedText(std::string* text) const {
  if (!ours_ || broken_) return false;
  std::lock_guard lock(mutex_);
  *text = text_ ? *text_ : std::string();
  return true;
}

bool X11ClipboardOwner::HandToManager(std::chrono::milliseconds bound) {
  if (!ours_ || !threaded_) return false;
  {
    std::lock_guard lock(mutex_);
    handRequested_ = true;
  }
  Wake();
  std::unique_lock lock(mutex_);
  // Without a manager the server answers at once with a refusal.
  return changed_.wait_for(lock, bound, [&] { return handReplied_ || broken_; }) &&
         handAnswered_ && !broken_;
}

void X11ClipboardOwner::Serve(const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display_;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // An obsolete client names no property: the target stands in for it.
  Atom property = request.property == None ? request.target : request.property;
  bool served = false;
  // Requests are served whatever their time: toolkits stamp them with the
  // last event they saw, often older than our ownership.
  if (request.selection == clipboard_ && ours_ && request.target != multiple_) {
    served = Answer(request.requestor, property, request.target);
  }
  reply.property = served ? property : None;
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(display_);
}

bool X11ClipboardOwner::Answer(Window requestor, Atom property, Atom target) {
  if (target == targets_) {
    // No text/plain: GTK asks for it first and turns its CR LF into LF, while
    // the code keeps the CR LF it was generated with.
    const Atom offered[] = {targets_, timestamp_, utf8_, textAtom_, XA_STRING};
    XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), std::size(offered));
    ++targetsAsked_;
    return true;
  }
  if (target == timestamp_) {
    long stamp;
    {
      std::lock_guard lock(mutex_);
      stamp = static_cast<long>(ownedSince_);
    }
    XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&stamp), 1);
    return true;
  }
  std::shared_ptr<const std::string> data;
  Atom type;
  {
    std::lock_guard lock(mutex_);
    data = text_;
  }
  if (!data) return false;
  if (target == utf8_ || target == textAtom_) {
    type = utf8_;
  } else if (target == XA_STRING) {
    if (!latin1_) latin1_ = std::make_shared<const std::string>(Latin1(*data));
    data = latin1_;
    type = XA_STRING;
  } else {
    return false;
  }
  ++textAsked_;
  if (data->size() <= chunk_) {
    XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()),
                    static_cast<int>(data->size()));
    return true;
  }
  // Too large for one request: announce the size, then hand it over piece
  // by piece each time the requestor deletes the property.
  auto existing = transfers_.find({requestor, property});
  if (existing != transfers_.end()) {
    transfers_.erase(existing);  // asked again into the same property: start over
  } else if (transfers_.size() >= kMaxTransfers) {
    EndTransfer(
        std::min_element(transfers_.begin(), transfers_.end(), [](const auto& a, const auto& b) {
          return a.second.lastActive < b.second.lastActive;
        }));
  }
  XSelectInput(display_, requestor, PropertyChangeMask);
  const long size = static_cast<long>(data->size());
  XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_[{requestor, property}] =
      Transfer{std::move(data), 0, type, std::chrono::steady_clock::now()};
  return true;
}

void X11ClipboardOwner::ContinueTransfer(Window requestor, Atom property) {
  auto it = transfers_.find({requestor, property});
  if (it == transfers_.end()) return;
  Transfer& transfer = it->second;
  const std::size_t piece = std::min(chunk_, transfer.data->size() - transfer.sent);
  XChangeProperty(display_, requestor, property, transfer.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.data->data() + transfer.sent),
                  static_cast<int>(piece));
  transfer.sent += piece;
  transfer.lastActive = std::chrono::steady_clock::now();
  // The empty piece ends the transfer.
  if (piece == 0) EndTransfer(it);
  XFlush(display_);
}

void X11ClipboardOwner::EndTransfer(std::map<std::pair<Window, Atom>, Transfer>::iterator it) {
  const Window requestor = it->first.first;
  transfers_.erase(it);
  // The requestor's property changes stay selected while another transfer
  // to it runs.
  const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                [requestor](const auto& t) { return t.first.first == requestor; });
  if (!more) XSelectInput(display_, requestor, NoEventMask);
}

void X11ClipboardOwner::DropStaleTransfers() {
  const auto now = std::chrono::steady_clock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    auto next = std::next(it);
    if (now - it->second.lastActive > kTransferIdleLimit) EndTransfer(it);
    it = next;
  }
}

void X11ClipboardOwner::HandleEvent(XEvent& event) {
  if (event.type == SelectionRequest) {
    Serve(event.xselectionrequest);
  } else if (event.type == SelectionClear) {
    // A clear from before we took the clipboard again is no news.
    if (event.xselectionclear.selection == clipboard_ && !Earlier(event.xselectionclear.time)) {
      ours_ = false;
    }
  } else if (event.type == SelectionNotify) {
    if (event.xselection.selection == manager_) {
      std::lock_guard lock(mutex_);
      handReplied_ = true;
      handAnswered_ = event.xselection.property != None;
      changed_.notify_all();
    }
  } else if (event.type == PropertyNotify) {
    if (event.xproperty.state == PropertyDelete) {
      ContinueTransfer(event.xproperty.window, event.xproperty.atom);
    }
  } else if (event.type == xfixesEvent_ + XFixesSelectionNotify) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection == clipboard_ && notify.owner != window_) {
      if (!Earlier(notify.selection_timestamp)) ours_ = false;
      ++taken_;
    }
  }
}

bool X11ClipboardOwner::Earlier(Time time) const {
  std::lock_guard lock(mutex_);
  return time != CurrentTime && ownedSince_ != CurrentTime && time < ownedSince_;
}

bool X11ClipboardOwner::HandleEvents() {
  while (!broken_ && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    HandleEvent(event);
  }
  DropStaleTransfers();
  return !broken_;
}

bool X11ClipboardOwner::Wait(int milliseconds) {
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  if (poll(fds, 2, milliseconds) < 0) return !broken_;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  // Each of these would wake us at once for ever.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) broken_ = true;
  return !broken_;
}

void X11ClipboardOwner::Run() {
  while (!stop_ && !broken_) {
    DoRequests();
    if (!HandleEvents() || !Wait(1000)) break;
  }
  if (broken_) {
    ours_ = false;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }
}

void X11ClipboardOwner::ServeUntilTaken() {
  while (ours_ && HandleEvents() && ours_ && Wait(1000)) {
  }
  // Let a transfer in progress finish.
  HandleEvents();
}

}  // namespace alertwell
