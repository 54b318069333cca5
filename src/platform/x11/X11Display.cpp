#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace alertwell {

namespace {

int g_trappedError = 0;

int TrapHandler(Display*, XErrorEvent* event) {
  g_trappedError = event->error_code;
  return 0;
}

// Longest property we read: titles and window lists are far shorter.
constexpr long kMaxPropertyLongs = 1L << 20;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);  // earlier errors belong to whoever was trapping before
  outerError_ = g_trappedError;
  g_trappedError = 0;
  previous_ = XSetErrorHandler(TrapHandler);
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
  if (outerError_ != 0) g_trappedError = outerError_;
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return g_trappedError != 0;
}

std::shared_ptr<X11Display> X11Display::Open(const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::shared_ptr<X11Display>(new X11Display(display));
}

X11Display::X11Display(Display* display)
    : display_(display), root_(DefaultRootWindow(display)) {}

X11Display::~X11Display() {
  if (timeWindow_ != None) XDestroyWindow(display_, timeWindow_);
  XCloseDisplay(display_);
}

Atom X11Display::atom(const char* name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  Atom value = XInternAtom(display_, name, False);
  atoms_.emplace(name, value);
  return value;
}

std::optional<std::vector<unsigned long>> X11Display::Longs(Window window, Atom property,
                                                             Atom type) {
  if (window == None) return std::nullopt;
  X11ErrorTrap trap(display_);
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display_, window, property, 0, kMaxPropertyLongs, False, type,
                                  &actualType, &format, &count, &after, &data);
  std::optional<std::vector<unsigned long>> result;
  if (status == Success && !trap.Failed() && data != nullptr && format == 32 &&
      (type == AnyPropertyType || actualType == type)) {
    // Xlib hands format-32 data over as an array of long, whatever long's size.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    result.emplace(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return result;
}

std::optional<X11Display::Bytes> X11Display::Text(Window window, Atom property) {
  if (window == None) return std::nullopt;
  X11ErrorTrap trap(display_);
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display_, window, property, 0, kMaxPropertyLongs, False,
                                  AnyPropertyType, &actualType, &format, &count, &after, &data);
  std::optional<Bytes> result;
  if (status == Success && !trap.Failed() && data != nullptr && format == 8) {
    result.emplace();
    result->data.assign(reinterpret_cast<const char*>(data), count);
    result->type = actualType;
  }
  if (data != nullptr) XFree(data);
  return result;
}

Window X11Display::WindowManager() {
  Atom check = atom("_NET_SUPPORTING_WM_CHECK");
  auto onRoot = Longs(root_, check, XA_WINDOW);
  if (!onRoot || onRoot->empty() || (*onRoot)[0] == None) return None;
  const Window wm = (*onRoot)[0];
  // A stale property left by a window manager that has gone names a window
  // that no longer exists or no longer points to itself.
  auto onSelf = Longs(wm, check, XA_WINDOW);
  if (!onSelf || onSelf->empty() || (*onSelf)[0] != wm) return None;
  return wm;
}

bool X11Display::WindowManagerSupports(const char* atomName) {
  if (WindowManager() == None) return false;
  auto supported = Longs(root_, atom("_NET_SUPPORTED"), XA_ATOM);
  if (!supported) return false;
  return std::find(supported->begin(), supported->end(), atom(atomName)) != supported->end();
}

Time X11Display::ServerTime() {
  if (timeWindow_ == None) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    timeWindow_ = XCreateWindow(display_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
  }
  // A zero-length append changes nothing but makes the server report the time.
  Atom stamp = atom("_ALERTWELL_TIMESTAMP");
  XChangeProperty(display_, timeWindow_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display_, timeWindow_, PropertyChangeMask, &event);
  return event.xproperty.time;
}

Window X11Display::Parent(Window window) {
  X11ErrorTrap trap(display_);
  Window rootReturn = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Status ok = XQueryTree(display_, window, &rootReturn, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  if (ok == 0 || trap.Failed()) return None;
  return parent;
}

bool X11Display::Related(Window a, Window b) {
  // None, PointerRoot and the root stand for no window at all.
  auto real = [this](Window w) { return w != None && w != PointerRoot && w != root_; };
  if (!real(a) || !real(b)) return false;
  if (a == b) return true;
  constexpr int kMaxDepth = 32;
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    Window w = from;
    for (int depth = 0; depth < kMaxDepth && real(w); ++depth) {
      w = Parent(w);
      if (w == to) return true;
    }
  }
  return false;
}

void X11Display::SendRootMessage(Window window, Atom type, long d0, long d1, long d2, long d3,
                                 long d4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = display_;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = d0;
  event.xclient.data.l[1] = d1;
  event.xclient.data.l[2] = d2;
  event.xclient.data.l[3] = d3;
  event.xclient.data.l[4] = d4;
  X11ErrorTrap trap(display_);
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

}  // namespace alertwell
