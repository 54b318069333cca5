// A small observer for the end-to-end run, acting as the user's hand and
// eye on the X display:
//   e2e_probe clip
//       prints the text on the CLIPBOARD (exit 1 when nobody owns it)
//   e2e_probe click X Y (--clipboard TEXT | --menu-after TEXT) [--timeout MS]
//       clicks at X,Y and prints the milliseconds until the clipboard holds
//       TEXT, or (--menu-after) until the clipboard has held TEXT and a menu
//       has then opened and closed again: the editor has carried out the
//       paste it was sent
//   e2e_probe origin WINDOW
//       prints the screen position of the window's top left corner ("X Y")
//   e2e_probe decoys
//       shows windows of "another program" that carry "Microsoft Visual
//       Basic" in their titles but must never be chosen: one owned by an
//       ordinary window, one never mapped; prints "ready", then stays until
//       it is ended
//   e2e_probe baseline
//       the editor alone: Shift+Home, Edit menu Cut, Edit menu Paste, sent to
//       the active window, each letter after its menu has opened; prints ms
// Text matching ignores case.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
  Display* d = nullptr;
  Window root = None;
  Window self = None;
  Atom clipboard = None, utf8 = None, property = None;
  int fixesEvent = 0;

  bool Open() {
    d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    root = DefaultRootWindow(d);
    self = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(d, "CLIPBOARD", False);
    utf8 = XInternAtom(d, "UTF8_STRING", False);
    property = XInternAtom(d, "_ALERTWELL_PROBE", False);
    int fixesError = 0;
    if (!XFixesQueryExtension(d, &fixesEvent, &fixesError)) return false;
    XFixesSelectSelectionInput(d, root, clipboard, XFixesSetSelectionOwnerNotifyMask);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    return true;
  }

  // Waits for the next event, up to the deadline.
  bool Next(XEvent& event, Clock::time_point deadline) {
    while (XPending(d) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    }
    XNextEvent(d, &event);
    return true;
  }

  void RequestClipboard() {
    XConvertSelection(d, clipboard, utf8, property, self, CurrentTime);
    XFlush(d);
  }

  std::string ReadReply(const XSelectionEvent& reply) {
    if (reply.property == None) return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, self, property, 0, 1 << 22, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      text.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return text;
  }

  void Key(KeySym keysym, bool down) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
    XFlush(d);
  }
  void Tap(KeySym keysym) {
    Key(keysym, true);
    Key(keysym, false);
  }
};

bool Contains(std::string haystack, std::string needle) {
  auto lower = [](std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  lower(haystack);
  lower(needle);
  return haystack.find(needle) != std::string::npos;
}

int Clip(Probe& p) {
  if (XGetSelectionOwner(p.d, p.clipboard) == None) return 1;
  p.RequestClipboard();
  XEvent event;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (p.Next(event, deadline)) {
    if (event.type == SelectionNotify) {
      const std::string text = p.ReadReply(event.xselection);
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
  }
  return 1;
}

double Milliseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

int Click(Probe& p, int x, int y, const std::string& armedText, bool menuAfter,
          const std::string& doneText, int timeoutMs) {
  XTestFakeMotionEvent(p.d, -1, x, y, CurrentTime);
  XSync(p.d, False);
  const auto start = Clock::now();
  XTestFakeButtonEvent(p.d, 1, True, CurrentTime);
  XTestFakeButtonEvent(p.d, 1, False, CurrentTime);
  XFlush(p.d);

  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  bool armed = armedText.empty();
  bool requestPending = false, requestAgain = false;
  std::optional<Window> menu;
  XEvent event;
  while (p.Next(event, deadline)) {
    if (event.type == p.fixesEvent + XFixesSelectionNotify) {
      if (requestPending) {
        requestAgain = true;
      } else {
        p.RequestClipboard();
        requestPending = true;
      }
    } else if (event.type == SelectionNotify) {
      requestPending = false;
      const std::string text = p.ReadReply(event.xselection);
      if (!menuAfter && Contains(text, doneText)) {
        std::printf("%.0f\n", Milliseconds(start));
        return 0;
      }
      if (menuAfter && !armed && Contains(text, armedText)) armed = true;
      if (requestAgain) {
        requestAgain = false;
        p.RequestClipboard();
        requestPending = true;
      }
    } else if (event.type == MapNotify && event.xmap.override_redirect && armed && menuAfter) {
      menu = event.xmap.window;
    } else if (event.type == UnmapNotify && menu && event.xunmap.window == *menu) {
      std::printf("%.0f\n", Milliseconds(start));
      return 0;
    }
  }
  std::fprintf(stderr, "e2e_probe: nothing happened within %d ms (armed: %d)\n", timeoutMs, armed);
  return 1;
}

// Alt+E, wait for the menu, the letter, wait until it has closed.
bool MenuCommand(Probe& p, KeySym letter, Clock::time_point deadline) {
  p.Key(XK_Alt_L, true);
  p.Tap(XK_e);
  p.Key(XK_Alt_L, false);
  XEvent event;
  std::optional<Window> menu;
  while (!menu && p.Next(event, deadline)) {
    if (event.type == MapNotify && event.xmap.override_redirect) menu = event.xmap.window;
  }
  if (!menu) return false;
  p.Tap(letter);
  while (p.Next(event, deadline)) {
    if (event.type == UnmapNotify && event.xunmap.window == *menu) return true;
  }
  return false;
}

int Baseline(Probe& p) {
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(10);
  p.Key(XK_Shift_L, true);
  p.Tap(XK_Home);
  p.Key(XK_Shift_L, false);
  if (!MenuCommand(p, XK_t, deadline)) return 1;
  // The editor has cut when it owns the clipboard.
  XEvent event;
  bool cut = false;
  while (!cut && p.Next(event, deadline)) cut = event.type == p.fixesEvent + XFixesSelectionNotify;
  if (!cut || !MenuCommand(p, XK_p, deadline)) return 1;
  std::printf("%.0f\n", Milliseconds(start));
  return 0;
}

Window MakeWindow(Probe& p, const char* title, Window owner, bool map) {
  Window w = XCreateSimpleWindow(p.d, p.root, 600, 60, 300, 120, 0, 0,
                                 WhitePixel(p.d, DefaultScreen(p.d)));
  XChangeProperty(p.d, w, XInternAtom(p.d, "_NET_WM_NAME", False), p.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
  XStoreName(p.d, w, title);
  if (owner != None) XSetTransientForHint(p.d, w, owner);
  if (map) XMapWindow(p.d, w);
  return w;
}

int Decoys(Probe& p) {
  Window owner = MakeWindow(p, "Another program", None, true);
  MakeWindow(p, "Options - Microsoft Visual Basic", owner, true);
  MakeWindow(p, "Hidden - Microsoft Visual Basic", None, false);
  XSync(p.d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  XEvent event;
  while (true) XNextEvent(p.d, &event);  // until the run ends us
}

}  // namespace

int main(int argc, char** argv) {
  Probe probe;
  if (!probe.Open()) {
    std::fprintf(stderr, "e2e_probe: no X display with XFixes\n");
    return 2;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "clip") return Clip(probe);
  if (command == "baseline") return Baseline(probe);
  if (command == "decoys") return Decoys(probe);
  if (command == "origin" && argc == 3) {
    int x = 0, y = 0;
    Window child = None;
    const Window window = std::strtoul(argv[2], nullptr, 0);
    if (!XTranslateCoordinates(probe.d, window, probe.root, 0, 0, &x, &y, &child)) return 1;
    std::printf("%d %d\n", x, y);
    return 0;
  }
  if (command == "click" && argc >= 4) {
    std::string armed, done;
    bool menuAfter = false;
    int timeout = 10000;
    for (int i = 4; i + 1 < argc; i += 2) {
      const std::string option = argv[i];
      if (option == "--clipboard") done = argv[i + 1];
      else if (option == "--menu-after") menuAfter = true, armed = argv[i + 1];
      else if (option == "--timeout") timeout = std::atoi(argv[i + 1]);
    }
    return Click(probe, std::atoi(argv[2]), std::atoi(argv[3]), armed, menuAfter, done, timeout);
  }
  std::fprintf(stderr, "usage: e2e_probe clip | baseline | decoys | origin WINDOW | click X Y (--clipboard TEXT | --menu-after TEXT) [--timeout MS]\n");
  return 2;
}
