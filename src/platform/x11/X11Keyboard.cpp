#include "platform/x11/X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

#include "delivery/KeystrokeNotation.h"
#include "platform/x11/X11KeyNames.h"

namespace alertwell {

X11Keyboard::X11Keyboard(std::shared_ptr<X11Display> display) : display_(std::move(display)) {}

bool X11Keyboard::HasXTest() {
  // Asked at the first key: the query takes five round trips to the server.
  if (!hasXTest_) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_->get(), &eventBase, &errorBase, &major, &minor) != 0;
  }
  return *hasXTest_;
}

X11Keyboard::Code X11Keyboard::Lookup(const std::string& key) {
  if (!HasXTest()) throw DeliveryError(kErrInvalidCall, "The X server offers no XTest extension.");
  Display* d = display_->get();
  const unsigned long keysym = KeysymForKey(key);
  Code result;
  result.code = keysym == 0 ? 0 : XKeysymToKeycode(d, keysym);
  if (result.code == 0) {
    throw DeliveryError(kErrInvalidCall, "No key of this keyboard types \"" + key + "\".");
  }
  XkbStateRec keyboard{};
  XkbGetState(d, XkbUseCoreKbd, &keyboard);
  if (XkbKeycodeToKeysym(d, result.code, keyboard.group, 0) != keysym &&
      XkbKeycodeToKeysym(d, result.code, keyboard.group, 1) == keysym) {
    result.needsShift = true;
    if (XKeysymToKeycode(d, XK_Shift_L) == 0) {
      throw DeliveryError(kErrInvalidCall, "This keyboard has no Shift key.");
    }
  }
  return result;
}

void X11Keyboard::Check(const std::string& key) { Lookup(key); }

void X11Keyboard::Press(const std::string& key) {
  const Code code = Lookup(key);
  Display* d = display_->get();
  X11ErrorTrap trap(d);
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (code.needsShift && std::find(down_.begin(), down_.end(), shift) == down_.end()) {
    XTestFakeKeyEvent(d, shift, True, CurrentTime);
    down_.push_back(shift);
    shiftedFor_.push_back(code.code);
  }
  XTestFakeKeyEvent(d, code.code, True, CurrentTime);
  down_.push_back(code.code);
  XFlush(d);
}

void X11Keyboard::Release(const std::string& key) {
  const Code code = Lookup(key);
  Display* d = display_->get();
  X11ErrorTrap trap(d);
  XTestFakeKeyEvent(d, code.code, False, CurrentTime);
  Forget(code.code);
  auto it = std::find(shiftedFor_.begin(), shiftedFor_.end(), code.code);
  if (it != shiftedFor_.end()) {
    shiftedFor_.erase(it);
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    XTestFakeKeyEvent(d, shift, False, CurrentTime);
    Forget(shift);
  }
  XFlush(d);
}

void X11Keyboard::Forget(KeyCode code) {
  auto it = std::find(down_.begin(), down_.end(), code);
  if (it != down_.end()) down_.erase(it);
}

void X11Keyboard::Flush() { XSync(display_->get(), False); }

bool X11Keyboard::ModifierHeld(bool* alt) {
  Display* d = display_->get();
  char keys[32] = {};
  XQueryKeymap(d, keys);
  XModifierKeymap* map = XGetModifierMapping(d);
  if (map == nullptr) return false;
  bool held = false;
  for (int modifier = 0; modifier < 8; ++modifier) {
    if (modifier == LockMapIndex) continue;  // Caps Lock is a state, handled apart
    for (int k = 0; k < map->max_keypermod; ++k) {
      const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
      if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) {
        held = true;
        if (alt != nullptr && modifier == Mod1MapIndex) *alt = true;
      }
    }
  }
  XFreeModifiermap(map);
  return held;
}

bool X11Keyboard::CapsLockOn() {
  XkbStateRec state{};
  return XkbGetState(display_->get(), XkbUseCoreKbd, &state) == Success &&
         (state.locked_mods & LockMask) != 0;
}

void X11Keyboard::SetCapsLock(bool on) {
  XkbLockModifiers(display_->get(), XkbUseCoreKbd, LockMask, on ? LockMask : 0);
  XSync(display_->get(), False);
}

}  // namespace alertwell
