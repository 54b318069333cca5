#include "platform/x11/X11KeyNames.h"

#include <X11/keysym.h>

#include <utility>

#include "platform/x11/X11Text.h"

namespace alertwell {

namespace {

constexpr std::pair<std::string_view, unsigned long> kNamed[] = {
    {"Shift", XK_Shift_L},
    {"Alt", XK_Alt_L},
    {"Control", XK_Control_L},
    {"Enter", XK_Return},
    {"Escape", XK_Escape},
    {"Tab", XK_Tab},
    {"BackSpace", XK_BackSpace},
    {"Delete", XK_Delete},
    {"Insert", XK_Insert},
    {"Home", XK_Home},
    {"End", XK_End},
    {"PageUp", XK_Prior},
    {"PageDown", XK_Next},
    {"Up", XK_Up},
    {"Down", XK_Down},
    {"Left", XK_Left},
    {"Right", XK_Right},
    {"Break", XK_Break},
    {"CapsLock", XK_Caps_Lock},
    {"NumLock", XK_Num_Lock},
    {"ScrollLock", XK_Scroll_Lock},
    {"PrintScreen", XK_Print},
    {"Help", XK_Help},
    {"KeypadAdd", XK_KP_Add},
    {"KeypadSubtract", XK_KP_Subtract},
    {"KeypadMultiply", XK_KP_Multiply},
    {"KeypadDivide", XK_KP_Divide},
};

}  // namespace

unsigned long KeysymForKey(std::string_view key) {
  for (const auto& [name, keysym] : kNamed) {
    if (key == name) return keysym;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 35 && key[1] != '0') return XK_F1 + static_cast<unsigned long>(number - 1);
    return 0;
  }
  const long cp = SingleCodePoint(key);
  if (cp < 0) return 0;
  switch (cp) {
    case '\n':
    case '\r': return XK_Return;
    case '\t': return XK_Tab;
    case '\b': return XK_BackSpace;
    case 0x1B: return XK_Escape;
    default: break;
  }
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return 0;
  // Latin-1 keysyms equal their code points; the rest of Unicode is offset.
  if (cp <= 0xFF) return static_cast<unsigned long>(cp);
  return 0x01000000UL + static_cast<unsigned long>(cp);
}

}  // namespace alertwell
