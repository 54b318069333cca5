#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/x11/X11Text.h"

namespace alertwell {

namespace {

constexpr std::chrono::milliseconds kActivationBound{2000};
constexpr int kPollMilliseconds = 10;
// A popup of a popup of ...: deeper chains than this are not followed.
constexpr int kMaxPopupDepth = 8;
// Frames within frames: a client deeper below its top-level window than this
// is not looked for.
constexpr int kMaxFrameDepth = 6;
// EWMH source indication: a pager or similar tool acting for the user, which
// window managers do not refuse as focus stealing.
constexpr long kSourcePager = 2;
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

}  // namespace

X11WindowSystem::X11WindowSystem(std::shared_ptr<X11Display> display, std::function<void(int)> pump,
                                 std::shared_ptr<X11ActivationHistory> history)
    : display_(std::move(display)), pump_(std::move(pump)), history_(std::move(history)) {}

void X11WindowSystem::Pump(int milliseconds) {
  if (pump_) {
    pump_(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

std::vector<Window> X11WindowSystem::Children(Window window) {
  std::vector<Window> windows;
  Display* d = display_->get();
  X11ErrorTrap trap(d);
  Window rootReturn = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, window, &rootReturn, &parent, &children, &count) != 0 && children != nullptr &&
      !trap.Failed()) {
    // XQueryTree lists bottom first.
    windows.assign(children, children + count);
    std::reverse(windows.begin(), windows.end());
  }
  if (children != nullptr) XFree(children);
  return windows;
}

Window X11WindowSystem::ClientIn(Window topLevel) {
  // ICCCM: the window manager puts WM_STATE on the client window, which may
  // sit inside frames of its own; the nearest one below wins, as xdotool and
  // Xmu look for it.
  std::vector<Window> level{topLevel};
  for (int depth = 0; depth <= kMaxFrameDepth && !level.empty(); ++depth) {
    std::vector<Window> below;
    for (Window w : level) {
      if (WmState(w) != -1) return w;
      if (depth < kMaxFrameDepth) {
        for (Window child : Children(w)) below.push_back(child);
      }
    }
    level = std::move(below);
  }
  // Unmanaged: no window manager, or a window it leaves alone.
  return topLevel;
}

std::vector<Window> X11WindowSystem::Stacking() {
  if (display_->WindowManager() != None) {
    auto list = display_->Longs(display_->root(), display_->atom("_NET_CLIENT_LIST_STACKING"),
                                XA_WINDOW);
    if (list) return std::vector<Window>(list->rbegin(), list->rend());
  }
  // No stacking list (no window manager, or one like weston's that keeps
  // none and frames every client in an untitled window): the root's children
  // in stacking order, each stood for by the client window it holds.
  std::vector<Window> windows;
  for (Window topLevel : Children(display_->root())) windows.push_back(ClientIn(topLevel));
  return windows;
}

bool X11WindowSystem::HasState(Window window, const char* stateName) {
  auto states = display_->Longs(window, display_->atom("_NET_WM_STATE"), XA_ATOM);
  if (!states) return false;
  const Atom wanted = display_->atom(stateName);
  return std::find(states->begin(), states->end(), wanted) != states->end();
}

long X11WindowSystem::WmState(Window window) {
  Atom wmState = display_->atom("WM_STATE");
  auto state = display_->Longs(window, wmState, wmState);
  if (!state || state->empty()) return -1;
  return static_cast<long>((*state)[0]);
}

WindowHandle X11WindowSystem::FirstInBand(WindowHandle self) {
  walk_ = Stacking();
  if (walk_.empty()) return 0;
  // The always-on-top band is the top of the list; a walk from it goes on
  // down into the ordinary windows, as on Windows.
  if (self != 0 && HasState(self, "_NET_WM_STATE_ABOVE")) return walk_.front();
  for (Window w : walk_) {
    if (!HasState(w, "_NET_WM_STATE_ABOVE")) return w;
  }
  return 0;
}

WindowHandle X11WindowSystem::Next(WindowHandle window) {
  auto it = std::find(walk_.begin(), walk_.end(), window);
  if (it == walk_.end()) {
    // Not from the current walk: look in the list as it stands now.
    walk_ = Stacking();
    it = std::find(walk_.begin(), walk_.end(), window);
    if (it == walk_.end()) return 0;
  }
  ++it;
  return it == walk_.end() ? 0 : *it;
}

WindowHandle X11WindowSystem::Owner(WindowHandle window) {
  if (window == 0) return 0;
  Display* d = display_->get();
  X11ErrorTrap trap(d);
  Window owner = None;
  Status ok = XGetTransientForHint(d, window, &owner);
  if (ok == 0 || trap.Failed()) return 0;
  // Transient for the root (or itself) means "for the whole group", not owned.
  if (owner == display_->root() || owner == window) return 0;
  return owner;
}

bool X11WindowSystem::IsVisible(WindowHandle window) {
  if (window == 0) return false;
  Display* d = display_->get();
  XWindowAttributes attributes{};
  {
    X11ErrorTrap trap(d);
    if (XGetWindowAttributes(d, window, &attributes) == 0 || trap.Failed()) return false;
  }
  if (attributes.map_state == IsViewable) return true;
  // A minimized window counts as visible, as on Windows.
  const long state = WmState(window);
  if (state == IconicState) return true;
  return state != -1 && state != WithdrawnState && HasState(window, "_NET_WM_STATE_HIDDEN");
}

bool X11WindowSystem::IsMinimized(WindowHandle window) {
  if (window == 0) return false;
  const long state = WmState(window);
  return state == IconicState ||
         (state == NormalState && HasState(window, "_NET_WM_STATE_HIDDEN"));
}

// Wine names each window's class after the program's file, "notepad.exe".
bool X11WindowSystem::IsWin32Program(WindowHandle window) {
  if (window == 0) return false;
  XClassHint hint{};
  {
    X11ErrorTrap trap(display_->get());
    if (XGetClassHint(display_->get(), window, &hint) == 0 || trap.Failed()) return false;
  }
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0;
}

std::string X11WindowSystem::Title(WindowHandle window) {
  if (window == 0) return {};
  auto netName = display_->Text(window, display_->atom("_NET_WM_NAME"));
  if (netName && netName->type == display_->atom("UTF8_STRING")) return RepairUtf8(netName->data);

  auto name = display_->Text(window, XA_WM_NAME);
  if (!name) return {};
  if (name->type == display_->atom("UTF8_STRING")) return RepairUtf8(name->data);
  if (name->type == display_->atom("COMPOUND_TEXT")) {
    Display* d = display_->get();
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(name->data.data());
    property.encoding = name->type;
    property.format = 8;
    property.nitems = name->data.size();
    char** list = nullptr;
    int count = 0;
    std::string converted;
    bool ok = Xutf8TextPropertyToTextList(d, &property, &list, &count) >= Success && count > 0;
    if (ok) {
      for (int i = 0; i < count; ++i) converted += list[i];
    }
    if (list != nullptr) XFreeStringList(list);
    if (ok) return RepairUtf8(converted);
  }
  return Latin1ToUtf8(name->data);
}

WindowHandle X11WindowSystem::LastActivePopup(WindowHandle window) {
  if (history_ && history_->Known()) {
    // As on Windows: of the window and the visible windows it owns, directly
    // or through one another, the one that was active last.
    const std::vector<Window> stacking = Stacking();
    WindowHandle best = window;
    std::uint64_t bestOrder = history_->LastActivated(window);
    std::vector<Window> owners{static_cast<Window>(window)};
    for (int depth = 0; depth < kMaxPopupDepth && !owners.empty(); ++depth) {
      std::vector<Window> owned;
      for (Window w : stacking) {
        if (w == window || std::find(owners.begin(), owners.end(), Owner(w)) == owners.end() ||
            !IsVisible(w)) {
          continue;
        }
        owned.push_back(w);
        const std::uint64_t order = history_->LastActivated(w);
        if (order > bestOrder) {
          best = w;
          bestOrder = order;
        }
      }
      owners = std::move(owned);
    }
    return best;
  }
  WindowHandle current = window;
  for (int depth = 0; depth < kMaxPopupDepth; ++depth) {
    WindowHandle popup = 0;
    for (Window w : Stacking()) {
      if (w != current && Owner(w) == current && IsVisible(w)) {
        popup = w;
        break;
      }
    }
    if (popup == 0 || popup == window) break;
    current = popup;
  }
  return current;
}

bool X11WindowSystem::IsForeground(WindowHandle window) {
  if (window == 0) return false;
  if (display_->WindowManager() != None) {
    auto active = display_->Longs(display_->root(), display_->atom("_NET_ACTIVE_WINDOW"),
                                  XA_WINDOW);
    if (active && !active->empty() && !display_->Related((*active)[0], window)) return false;
  }
  // The window manager's record lags behind the focus and may still name a
  // closed window whose id a new one got: keys go where the input focus is.
  Display* d = display_->get();
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return display_->Related(focus, window);
}

bool X11WindowSystem::SetForeground(WindowHandle window) {
  if (window == 0) return false;
  Display* d = display_->get();
  XWindowAttributes attributes{};
  {
    X11ErrorTrap trap(d);
    if (XGetWindowAttributes(d, window, &attributes) == 0 || trap.Failed()) return false;
  }
  if (display_->WindowManager() != None) {
    // The window manager raises the window and restores it when minimized.
    display_->SendRootMessage(window, display_->atom("_NET_ACTIVE_WINDOW"), kSourcePager,
                              static_cast<long>(display_->ServerTime()), 0);
  } else {
    // Focus on a window that is not viewable is a BadMatch.
    if (attributes.map_state != IsViewable) return false;
    X11ErrorTrap trap(d);
    XRaiseWindow(d, window);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    if (trap.Failed()) return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kActivationBound;
  while (true) {
    if (IsForeground(window)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pump(kPollMilliseconds);
  }
}

bool X11WindowSystem::SetAbove(WindowHandle window, bool on) {
  if (window == 0 || !display_->WindowManagerSupports("_NET_WM_STATE_ABOVE")) return false;
  Display* d = display_->get();
  XWindowAttributes attributes{};
  {
    X11ErrorTrap trap(d);
    if (XGetWindowAttributes(d, window, &attributes) == 0 || trap.Failed()) return false;
  }
  const Atom netState = display_->atom("_NET_WM_STATE");
  const Atom above = display_->atom("_NET_WM_STATE_ABOVE");
  const long wmState = WmState(window);
  X11ErrorTrap trap(d);
  if (attributes.map_state == IsUnmapped && (wmState == -1 || wmState == WithdrawnState)) {
    // Not managed yet: the window manager reads the property when it maps it.
    auto states = display_->Longs(window, netState, XA_ATOM).value_or(std::vector<unsigned long>{});
    std::erase(states, above);
    if (on) states.push_back(above);
    std::vector<long> data(states.begin(), states.end());
    XChangeProperty(d, window, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    return !trap.Failed();
  }
  display_->SendRootMessage(window, netState, on ? kStateAdd : kStateRemove,
                            static_cast<long>(above), 0, kSourcePager);
  display_->SendRootMessage(window, display_->atom("_NET_ACTIVE_WINDOW"), kSourcePager,
                            static_cast<long>(display_->ServerTime()), 0);
  return !trap.Failed();
}

}  // namespace alertwell
