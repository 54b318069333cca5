#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace alertwell {

// Our own Xlib connection (Qt keeps its xcb one), with the atoms and property
// reads the adapters share. Everything runs on the user-interface thread.
class X11Display {
 public:
  // Null when the display cannot be opened.
  static std::shared_ptr<X11Display> Open(const char* name);
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  Display* get() const { return display_; }
  Window root() const { return root_; }
  Atom atom(const char* name);

  // A property of format 32 (windows, atoms, cardinals), of any type when
  // `type` is AnyPropertyType. Nullopt when it is missing, of another type or
  // the window is gone.
  std::optional<std::vector<unsigned long>> Longs(Window window, Atom property, Atom type);
  // A property of format 8, with its type.
  struct Bytes {
    std::string data;
    Atom type = None;
  };
  std::optional<Bytes> Text(Window window, Atom property);

  // The EWMH window manager's check window, verified to point to itself; 0
  // when no such window manager runs.
  Window WindowManager();
  bool WindowManagerSupports(const char* atomName);

  // The server's current time, for requests that want a real timestamp.
  Time ServerTime();

  // True when `a` and `b` are the same window or one contains the other
  // (a client and its frame, a window and its child); the root counts for
  // nothing.
  bool Related(Window a, Window b);

  // Sends an EWMH client message to the root window.
  void SendRootMessage(Window window, Atom type, long d0, long d1 = 0, long d2 = 0, long d3 = 0,
                       long d4 = 0);

 private:
  X11Display(Display* display);
  Window Parent(Window window);

  Display* display_;
  Window root_;
  Window timeWindow_ = None;
  std::unordered_map<std::string, Atom> atoms_;
};

// Turns X errors (BadWindow from a window that vanished, BadMatch from focus
// on an unviewable window) into a flag instead of Xlib's default, which ends
// the process. Installs its handler for its lifetime and restores the
// previous one; nests.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; true when any of
  // it failed since the trap was set.
  bool Failed();

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
  int outerError_;
};

}  // namespace alertwell
