// The X11 adapter against a real X server. Run by xvfb-session.sh, which
// says in ALERTWELL_TEST_WM whether openbox manages the windows ("openbox")
// or no window manager runs ("none"), and by weston-session.sh ("weston":
// weston's XWayland, whose window manager keeps no client list).
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "delivery/IdeLocator.h"
#include "platform/PlatformServices.h"
#include "platform/x11/X11Display.h"
#include "delivery/KeyTyper.h"
#include "platform/x11/X11ActivationHistory.h"
#include "platform/x11/X11DesktopWatch.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

namespace alertwell {
namespace {

using Clock = std::chrono::steady_clock;

std::string TestWindowManager() {
  const char* wm = std::getenv("ALERTWELL_TEST_WM");
  return wm != nullptr ? wm : "";
}

// A window manager with the whole EWMH: bands, activation, client lists.
bool WithWindowManager() { return TestWindowManager() == "openbox"; }

struct WindowDesc {
  std::optional<std::string> netName;  // _NET_WM_NAME, UTF8_STRING
  std::optional<std::string> wmName;   // WM_NAME, STRING
  Window transientFor = None;
  bool above = false;
  bool map = true;

  WindowDesc Unmapped() const { auto s = *this; s.map = false; return s; }
  WindowDesc OnTop() const { auto s = *this; s.above = true; return s; }
  WindowDesc TransientFor(Window owner) const { auto s = *this; s.transientFor = owner; return s; }
  WindowDesc WmName(std::string name) const { auto s = *this; s.wmName = std::move(name); return s; }
};

WindowDesc Named(std::string title) {
  WindowDesc desc;
  desc.netName = std::move(title);
  return desc;
}

// The other programs on the desktop: windows made over a connection of their
// own, which also reads the keys that arrive in them.
class Desktop {
 public:
  Desktop() : d_(XOpenDisplay(nullptr)) {}
  ~Desktop() {
    if (d_ == nullptr) return;
    for (Window w : windows_) XDestroyWindow(d_, w);
    XCloseDisplay(d_);
  }
  Display* get() const { return d_; }
  Atom atom(const char* name) { return XInternAtom(d_, name, False); }

  Window Make(const WindowDesc& desc) {
    const int offset = static_cast<int>(windows_.size()) * 30;
    Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 50 + offset, 50 + offset, 240, 120, 0,
                                   0, WhitePixel(d_, DefaultScreen(d_)));
    windows_.push_back(w);
    XSelectInput(d_, w, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    if (desc.netName) {
      XChangeProperty(d_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(desc.netName->data()),
                      static_cast<int>(desc.netName->size()));
    }
    if (desc.wmName) {
      XChangeProperty(d_, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(desc.wmName->data()),
                      static_cast<int>(desc.wmName->size()));
    }
    if (desc.transientFor != None) XSetTransientForHint(d_, w, desc.transientFor);
    if (desc.above) {
      long above = static_cast<long>(atom("_NET_WM_STATE_ABOVE"));
      XChangeProperty(d_, w, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&above), 1);
    }
    if (desc.map) Map(w);
    XSync(d_, False);
    return w;
  }

  // A client as weston's window manager keeps it: WM_STATE on it, and
  // reparented into an untitled frame of its own.
  Window MakeFramed(const WindowDesc& desc) {
    Window client = Make(desc.Unmapped());
    const int offset = static_cast<int>(windows_.size()) * 30;
    Window frame = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 50 + offset, 50 + offset, 260, 160,
                                       0, 0, WhitePixel(d_, DefaultScreen(d_)));
    windows_.push_back(frame);  // after the client: the client goes first
    const long state[2] = {NormalState, None};
    XChangeProperty(d_, client, atom("WM_STATE"), atom("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XReparentWindow(d_, client, frame, 10, 30);
    XMapWindow(d_, client);
    XMapWindow(d_, frame);
    EXPECT_TRUE(WaitUntil([&] { return Viewable(client); }));
    return client;
  }

  // The mark of an EWMH window manager on the root, with no client list:
  // what weston's shows. Gone again with the returned guard.
  std::shared_ptr<void> PretendWindowManager() {
    Window check = XCreateSimpleWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, 0);
    for (Window w : {check, DefaultRootWindow(d_)}) {
      XChangeProperty(d_, w, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&check), 1);
    }
    XSync(d_, False);
    return std::shared_ptr<void>(nullptr, [this, check](void*) {
      XDeleteProperty(d_, DefaultRootWindow(d_), atom("_NET_SUPPORTING_WM_CHECK"));
      XDestroyWindow(d_, check);
      XSync(d_, False);
    });
  }

  void Destroy(Window w) {
    std::erase(windows_, w);
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }

  void Map(Window w) {
    XMapWindow(d_, w);
    XSync(d_, False);
    EXPECT_TRUE(WaitUntil([&] { return Viewable(w) && Managed(w); }))
        << "window " << w << " viewable " << Viewable(w) << " managed " << Managed(w);
  }

  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d_, w, &a) != 0 && a.map_state == IsViewable;
  }

  std::vector<unsigned long> RootList(const char* property) {
    std::vector<unsigned long> result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d_, DefaultRootWindow(d_), atom(property), 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      auto* values = reinterpret_cast<unsigned long*>(data);
      result.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return result;
  }

  bool Managed(Window w) {
    if (TestWindowManager() == "weston") return HasProperty(w, "WM_STATE");
    if (!WithWindowManager()) return true;
    // The list may still hold a closed window of an earlier test whose id
    // this one got; WM_STATE is on the new window itself.
    auto list = RootList("_NET_CLIENT_LIST_STACKING");
    return HasProperty(w, "WM_STATE") && std::find(list.begin(), list.end(), w) != list.end();
  }

  bool HasProperty(Window w, const char* property) {
    int count = 0;
    Atom* atoms = XListProperties(d_, w, &count);
    const bool found = atoms != nullptr && std::find(atoms, atoms + count, atom(property)) != atoms + count;
    if (atoms != nullptr) XFree(atoms);
    return found;
  }

  bool HasState(Window w, const char* state) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d_, w, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      auto* atoms = reinterpret_cast<unsigned long*>(data);
      found = std::find(atoms, atoms + count, atom(state)) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    return found;
  }

  // Where the window's top left corner stands on the screen.
  std::pair<int, int> Position(Window w) {
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < deadline) {
      XSync(d_, False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSync(d_, False);
    return done();
  }

  // The key presses that reached `w` so far, as keysym names with "Alt+" or
  // "Ctrl+" in front when those were down.
  std::vector<std::string> TakeKeys(Window w) {
    XSync(d_, False);
    std::vector<std::string> keys;
    XEvent event;
    while (XCheckWindowEvent(d_, w, KeyPressMask | KeyReleaseMask, &event)) {
      if (event.type != KeyPress) continue;
      KeySym keysym = NoSymbol;
      char buffer[16];
      XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
      std::string name = XKeysymToString(keysym) ? XKeysymToString(keysym) : "?";
      if (event.xkey.state & ControlMask) name = "Ctrl+" + name;
      if (event.xkey.state & Mod1Mask) name = "Alt+" + name;
      keys.push_back(name);
    }
    return keys;
  }

  bool AnyKeyDown() {
    char keys[32] = {};
    XQueryKeymap(d_, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char c) { return c != 0; });
  }

 private:
  Display* d_;
  std::vector<Window> windows_;
};

class X11Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(desktop.get(), nullptr) << "no X display";
    display = X11Display::Open(nullptr);
    ASSERT_TRUE(display);
    ASSERT_EQ(display->WindowManager() != None, TestWindowManager() != "none");
    windows = std::make_unique<X11WindowSystem>(display, nullptr);
    keyboard = std::make_unique<X11Keyboard>(display);
    watch = std::make_unique<X11DesktopWatch>(display, nullptr, nullptr);
    keys = std::make_unique<KeyTyper>(*keyboard, *windows, *watch);
  }

  // Only the test's own windows, in the order the walk met them.
  std::vector<Window> Walk(Window self, const std::vector<Window>& ours) {
    std::vector<Window> met;
    for (WindowHandle h = windows->FirstInBand(self); h != 0; h = windows->Next(h)) {
      if (std::find(ours.begin(), ours.end(), h) != ours.end()) met.push_back(h);
      if (met.size() > 100) break;
    }
    return met;
  }

  Desktop desktop;
  std::shared_ptr<X11Display> display;
  std::unique_ptr<X11WindowSystem> windows;
  std::unique_ptr<X11Keyboard> keyboard;
  std::unique_ptr<X11DesktopWatch> watch;
  std::unique_ptr<KeyTyper> keys;
};

TEST_F(X11Adapter, AnX11DisplayIsWhereTheProgramRuns) {
  // Under weston a Wayland display is there too, and does not count.
  EXPECT_EQ(RequiredQtPlatform(), "xcb");
}

TEST_F(X11Adapter, WalkFindsTheIdeAndTellsItsDialog) {
  Window self = desktop.Make(Named("Alertwell"));
  Window hidden = desktop.Make(Named("Hidden - Microsoft Visual Basic").Unmapped());
  Window ide = desktop.Make(Named("Project1 - Microsoft Visual Basic [design]"));
  Window dialog = desktop.Make(Named("Microsoft Visual Basic").TransientFor(ide));
  const std::vector<Window> ours = {self, hidden, ide, dialog};

  if (WithWindowManager()) {
    // The manager lists only mapped windows; the last mapped is on top.
    EXPECT_EQ(Walk(self, ours), (std::vector<Window>{dialog, ide, self}));
  } else {
    // The root's children, unmapped ones included, top first.
    EXPECT_EQ(Walk(self, ours), (std::vector<Window>{dialog, ide, hidden, self}));
  }
  EXPECT_EQ(windows->Owner(dialog), ide);
  EXPECT_EQ(windows->Owner(ide), 0u);
  EXPECT_FALSE(windows->IsVisible(hidden));
  EXPECT_TRUE(windows->IsVisible(ide));
  EXPECT_EQ(windows->LastActivePopup(ide), dialog);
  EXPECT_EQ(windows->LastActivePopup(self), self);

  // The owned dialog and the hidden window carry the text too, higher up; the
  // IDE is the one found, and its dialog, the window of it that was active
  // last, is told instead of activated.
  WindowHandle activated = 0;
  WindowHandle found = 0;
  EXPECT_EQ(FocusIde(*windows, self, &activated, &found), IdeFocus::DialogInFront);
  EXPECT_EQ(activated, 0u);
  EXPECT_EQ(found, dialog);
}

TEST_F(X11Adapter, TheLastActivePopupIsTheOwnedWindowActiveLast) {
  if (!WithWindowManager()) GTEST_SKIP() << "activations are told by a window manager";
  std::shared_ptr<X11ActivationHistory> history =
      X11ActivationHistory::Start(std::getenv("DISPLAY"));
  ASSERT_TRUE(history);
  X11WindowSystem tracked(display, nullptr, history);
  Window self = desktop.Make(Named("Alertwell"));
  Window ide = desktop.Make(Named("Project1 - Microsoft Visual Basic [design]"));
  Window find = desktop.Make(Named("Find").TransientFor(ide));
  Window replace = desktop.Make(Named("Replace").TransientFor(ide));
  Window error = desktop.Make(Named("Microsoft Visual Basic").TransientFor(replace));
  struct Step {
    std::vector<Window> activated;  // in this order, our window last
    Window expected;
  };
  // The window manager stacks the owned windows above the IDE whatever was
  // active: only the order of activation tells.
  const Step steps[] = {
      {{find, ide, self}, ide},   {{ide, find, self}, find},
      {{replace, self}, replace}, {{error, self}, error},  // owned through another owned window
      {{find, ide, self}, ide},
  };
  for (const Step& step : steps) {
    // One activation after another, each seen by the history before the
    // next, as a person makes them: _NET_ACTIVE_WINDOW is read when it
    // changes, and a change made while the last is read may go unseen.
    for (Window w : step.activated) {
      const std::uint64_t before = history->LastActivated(w);
      ASSERT_TRUE(tracked.SetForeground(w)) << w;
      ASSERT_TRUE(desktop.WaitUntil([&] { return history->LastActivated(w) > before; }))
          << "the history did not see " << w << " activated";
    }
    EXPECT_TRUE(desktop.WaitUntil([&] { return tracked.LastActivePopup(ide) == step.expected; }))
        << "expected " << step.expected << ", got " << tracked.LastActivePopup(ide);
  }
  EXPECT_EQ(tracked.LastActivePopup(self), self);
}

TEST_F(X11Adapter, ClientsInsideUntitledFramesAreWalkedInZOrder) {
  if (TestWindowManager() != "none") GTEST_SKIP() << "the frames are the test's own";
  Window ide = desktop.MakeFramed(Named("Project1 - Microsoft Visual Basic [design]"));
  Window self = desktop.MakeFramed(Named("Alertwell"));
  Window unframed = desktop.Make(Named("Unframed"));
  const std::vector<Window> ours = {ide, self, unframed};
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "a window manager without a client list" : "no window manager");
    auto pretended = manager ? desktop.PretendWindowManager() : nullptr;
    ASSERT_EQ(display->WindowManager() != None, manager);
    XSetInputFocus(desktop.get(), self, RevertToParent, CurrentTime);
    EXPECT_EQ(Walk(self, ours), (std::vector<Window>{unframed, self, ide}));
    EXPECT_TRUE(windows->IsVisible(ide));
    // Found either way; only a real window manager could have activated it.
    WindowHandle activated = 0;
    EXPECT_EQ(FocusIde(*windows, self, &activated),
              manager ? IdeFocus::Refused : IdeFocus::Activated);
    EXPECT_EQ(activated, manager ? 0u : ide);
  }
}

TEST_F(X11Adapter, UnderWestonTheFramedIdeIsFound) {
  if (TestWindowManager() != "weston") GTEST_SKIP() << "weston's own arrangement";
  Window ide = desktop.Make(Named("Project1 - Microsoft Visual Basic [design]"));
  Window self = desktop.Make(Named("Alertwell"));
  Window frame = None, rootReturn = None;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(desktop.get(), ide, &rootReturn, &frame, &children, &count);
  if (children != nullptr) XFree(children);
  ASSERT_NE(frame, DefaultRootWindow(desktop.get())) << "weston framed no window";
  EXPECT_EQ(Walk(self, {ide, self}), (std::vector<Window>{self, ide}));
  EXPECT_NE(FocusIde(*windows, self), IdeFocus::NotFound);
  // weston's window manager has no always-on-top band: refused, not faked.
  EXPECT_FALSE(windows->SetAbove(self, true));
}

TEST_F(X11Adapter, TheWalkStartsInTheCallersBand) {
  if (!WithWindowManager()) GTEST_SKIP() << "bands need a window manager";
  Window ordinary = desktop.Make(Named("Ordinary"));
  Window topmost = desktop.Make(Named("Topmost Microsoft Visual Basic").OnTop());
  Window self = desktop.Make(Named("Alertwell"));
  Window onTop = desktop.Make(Named("Alertwell on top").OnTop());
  ASSERT_TRUE(desktop.WaitUntil([&] { return desktop.HasState(onTop, "_NET_WM_STATE_ABOVE"); }));

  // From the ordinary band the always-on-top windows are never met.
  EXPECT_EQ(Walk(self, {ordinary, topmost, self, onTop}), (std::vector<Window>{self, ordinary}));
  // From the top band the walk goes on down into the ordinary one.
  EXPECT_EQ(windows->FirstInBand(onTop), onTop);
  EXPECT_EQ(Walk(onTop, {ordinary, topmost, self, onTop}),
            (std::vector<Window>{onTop, topmost, self, ordinary}));
  WindowHandle activated = 0;
  EXPECT_FALSE(SetFocusToVB(*windows, self, &activated));
  EXPECT_TRUE(SetFocusToVB(*windows, onTop, &activated));
  EXPECT_EQ(activated, topmost);
}

TEST_F(X11Adapter, TitlesInEveryEncodingAndNone) {
  struct Case {
    const char* name;
    WindowDesc desc;
    std::string title;
  };
  const std::string longTitle = "AccountsReceivableReporting2 - Microsoft Visual Basic [design]";
  const Case cases[] = {
      {"_NET_WM_NAME wins", Named("Gr\xC3\xBC\xC3\x9F" "e").WmName("other"), "Gr\xC3\xBC\xC3\x9F" "e"},
      {"WM_NAME is Latin-1", WindowDesc{}.WmName("Caf\xE9"), "Caf\xC3\xA9"},
      {"invalid UTF-8", Named("\xFF\xFE" "abc"), "\xEF\xBF\xBD\xEF\xBF\xBD" "abc"},
      {"whole long title", Named(longTitle), longTitle},
      {"no title", WindowDesc{}, ""},
  };
  for (const Case& c : cases) {
    WindowDesc desc = c.desc;
    desc.map = false;
    Window w = desktop.Make(desc);
    EXPECT_EQ(windows->Title(w), c.title) << c.name;
  }
}

TEST_F(X11Adapter, AVanishedWindowIsNoWindowAndNeverACrash) {
  Window gone = desktop.Make(Named("Microsoft Visual Basic"));
  Window other = desktop.Make(Named("Other"));
  // The walk has met the window; then it closes.
  ASSERT_NE(windows->FirstInBand(other), 0u);
  desktop.Destroy(gone);
  EXPECT_EQ(windows->Title(gone), "");
  EXPECT_EQ(windows->Owner(gone), 0u);
  EXPECT_FALSE(windows->IsVisible(gone));
  EXPECT_FALSE(windows->SetForeground(gone));
  EXPECT_FALSE(windows->IsForeground(gone));
  EXPECT_FALSE(windows->SetAbove(gone, true));
  EXPECT_THROW(keys->SendKeys(gone, "a"), TargetLostError);
  // Next still answers; the adapter's connection is still usable.
  for (WindowHandle h = windows->Next(gone), steps = 0; h != 0 && steps < 1000; h = windows->Next(h), ++steps) {
  }
  EXPECT_EQ(windows->Title(other), "Other");
}

TEST_F(X11Adapter, AMinimizedIdeIsVisibleAndActivationRestoresIt) {
  if (!WithWindowManager()) GTEST_SKIP() << "minimizing needs a window manager";
  Window ide = desktop.Make(Named("Project1 - Microsoft Visual Basic [design]"));
  XIconifyWindow(desktop.get(), ide, DefaultScreen(desktop.get()));
  ASSERT_TRUE(desktop.WaitUntil([&] { return !desktop.Viewable(ide); }));
  EXPECT_TRUE(windows->IsVisible(ide));
  EXPECT_TRUE(windows->SetForeground(ide));
  EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.Viewable(ide); }));
}

// The manager's _NET_ACTIVE_WINDOW lags behind the focus, and still names a
// closed window whose id the next program's window gets: keys typed on its
// word alone went nowhere.
TEST_F(X11Adapter, TheManagersActiveWindowAloneIsNotTheFocus) {
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  Window focused = desktop.Make(Named("Focused"));
  Window named = desktop.Make(Named("Named"));
  // Once the later window has had the focus, the manager is done mapping
  // both and gives it to no window by itself any more.
  ASSERT_TRUE(windows->SetForeground(named));
  ASSERT_TRUE(windows->SetForeground(focused));
  const long stale = static_cast<long>(named);
  XChangeProperty(desktop.get(), DefaultRootWindow(desktop.get()), desktop.atom("_NET_ACTIVE_WINDOW"),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&stale), 1);
  XSync(desktop.get(), False);
  EXPECT_FALSE(windows->IsForeground(named));
  // Activation waits for the focus itself.
  ASSERT_TRUE(windows->SetForeground(named));
  Window focus = None;
  int revert = 0;
  XGetInputFocus(desktop.get(), &focus, &revert);
  EXPECT_EQ(focus, named);
}

TEST_F(X11Adapter, WithoutAWindowManagerOnlyViewableWindowsTakeTheFocus) {
  if (WithWindowManager()) GTEST_SKIP() << "the fallback path";
  Window shown = desktop.Make(Named("Shown"));
  Window unmapped = desktop.Make(Named("Unmapped").Unmapped());
  EXPECT_TRUE(windows->SetForeground(shown));
  Window focus = None;
  int revert = 0;
  XGetInputFocus(desktop.get(), &focus, &revert);
  EXPECT_EQ(focus, shown);
  EXPECT_FALSE(windows->SetForeground(unmapped));  // BadMatch, trapped
  EXPECT_TRUE(windows->IsForeground(shown));
  EXPECT_FALSE(windows->SetAbove(shown, true));
}

TEST_F(X11Adapter, AlwaysOnTopChangesLiveWithoutMovingTheWindow) {
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  Window w = desktop.Make(Named("Alertwell"));
  const auto before = desktop.Position(w);
  ASSERT_TRUE(windows->SetAbove(w, true));
  EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.HasState(w, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(desktop.Viewable(w));
  EXPECT_EQ(desktop.Position(w), before);
  EXPECT_TRUE(desktop.WaitUntil([&] { return windows->IsForeground(w); }));
  ASSERT_TRUE(windows->SetAbove(w, false));
  EXPECT_TRUE(desktop.WaitUntil([&] { return !desktop.HasState(w, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(desktop.Position(w), before);

  // Asked before the window is shown: it arrives in the top band.
  Window later = desktop.Make(Named("Later").Unmapped());
  ASSERT_TRUE(windows->SetAbove(later, true));
  desktop.Map(later);
  EXPECT_TRUE(desktop.HasState(later, "_NET_WM_STATE_ABOVE"));
}

class X11Keys : public X11Adapter {
 protected:
  void SetUp() override {
    X11Adapter::SetUp();
    if (HasFatalFailure()) return;
    target = desktop.Make(Named("Editor"));
    ASSERT_TRUE(windows->SetForeground(target));
    desktop.TakeKeys(target);
  }
  Window target = None;
};

TEST_F(X11Keys, KeysArriveAsWrittenAndNoneStaysDown) {
  struct Case {
    const char* keys;
    std::vector<std::string> arrived;
  };
  const Case cases[] = {
      {"+({HOME})%et", {"Shift_L", "Home", "Alt_L", "Alt+e", "t"}},
      {"+(ab)c", {"Shift_L", "A", "B", "c"}},
      {"E!", {"Shift_L", "E", "Shift_L", "exclam"}},
      {"+E", {"Shift_L", "E"}},
      {"^a{ENTER}~", {"Control_L", "Ctrl+a", "Return", "Return"}},
      {"{a 3}", {"a", "a", "a"}},
  };
  for (const Case& c : cases) {
    keys->SendKeys(target, c.keys);
    EXPECT_EQ(desktop.TakeKeys(target), c.arrived) << c.keys;
    EXPECT_FALSE(desktop.AnyKeyDown()) << c.keys;
  }
}

TEST_F(X11Keys, CapsLockIsOffWhileSendingAndOnAgainAfter) {
  Display* d = desktop.get();
  XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask);
  XSync(d, False);
  keys->SendKeys(target, "ab");
  EXPECT_EQ(desktop.TakeKeys(target), (std::vector<std::string>{"a", "b"}));
  XkbStateRec state{};
  XkbGetState(d, XkbUseCoreKbd, &state);
  EXPECT_TRUE(state.locked_mods & LockMask);
  XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);
  XSync(d, False);
}

TEST_F(X11Keys, RefusesWhileTheUserHoldsAModifier) {
  Display* d = desktop.get();
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  XTestFakeKeyEvent(d, control, True, CurrentTime);
  XSync(d, False);
  const auto start = Clock::now();
  EXPECT_THROW(keys->SendKeys(target, "%ep"), ModifierHeldError);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400));  // it waited for the release
  XTestFakeKeyEvent(d, control, False, CurrentTime);
  XSync(d, False);
  EXPECT_EQ(desktop.TakeKeys(target), (std::vector<std::string>{"Control_L"}));  // the user's own

  // Let go within the wait: the keys go out. A lone Alt press and release
  // puts a Windows program into menu mode, so Escape goes first then.
  struct Case {
    KeySym held;
    std::vector<std::string> arrived;
  };
  const Case cases[] = {
      {XK_Control_L, {"Control_L", "x"}},
      {XK_Alt_L, {"Alt_L", "Escape", "x"}},
  };
  for (const Case& c : cases) {
    const KeyCode code = XKeysymToKeycode(d, c.held);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XSync(d, False);
    std::thread user([code] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      Display* other = XOpenDisplay(nullptr);
      XTestFakeKeyEvent(other, code, False, CurrentTime);
      XCloseDisplay(other);
    });
    keys->SendKeys(target, "x");
    user.join();
    EXPECT_EQ(desktop.TakeKeys(target), c.arrived) << c.arrived.front();
    EXPECT_FALSE(desktop.AnyKeyDown());
  }
}

TEST_F(X11Keys, NothingIsSentIntoAnInactiveWindowOrHalfway) {
  Window other = desktop.Make(Named("Other").Unmapped());
  EXPECT_THROW(keys->SendKeys(other, "a"), TargetLostError);
  // "\u20AC" has no key on the US layout: refused before "a" goes down.
  EXPECT_THROW(keys->SendKeys(target, "a\xE2\x82\xAC"), DeliveryError);
  EXPECT_THROW(keys->SendKeys(target, "a{NOSUCHKEY}"), DeliveryError);
  EXPECT_TRUE(desktop.TakeKeys(target).empty());
  EXPECT_FALSE(desktop.AnyKeyDown());
}

}  // namespace
}  // namespace alertwell
