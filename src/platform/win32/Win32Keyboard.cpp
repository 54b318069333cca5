#include "platform/win32/Win32Keyboard.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "delivery/KeystrokeNotation.h"
#include "platform/win32/Win32Text.h"

namespace alertwell {

namespace {

struct Named {
  std::string_view name;
  unsigned short vk;
  bool extended;
};

constexpr Named kNamed[] = {
    {"Shift", VK_SHIFT, false},        {"Alt", VK_MENU, false},
    {"Control", VK_CONTROL, false},    {"Enter", VK_RETURN, false},
    {"Escape", VK_ESCAPE, false},      {"Tab", VK_TAB, false},
    {"BackSpace", VK_BACK, false},     {"Delete", VK_DELETE, true},
    {"Insert", VK_INSERT, true},       {"Home", VK_HOME, true},
    {"End", VK_END, true},             {"PageUp", VK_PRIOR, true},
    {"PageDown", VK_NEXT, true},       {"Up", VK_UP, true},
    {"Down", VK_DOWN, true},           {"Left", VK_LEFT, true},
    {"Right", VK_RIGHT, true},         {"Break", VK_CANCEL, true},
    {"CapsLock", VK_CAPITAL, false},   {"NumLock", VK_NUMLOCK, true},
    {"ScrollLock", VK_SCROLL, false},  {"PrintScreen", VK_SNAPSHOT, true},
    {"Help", VK_HELP, false},          {"KeypadAdd", VK_ADD, false},
    {"KeypadSubtract", VK_SUBTRACT, false}, {"KeypadMultiply", VK_MULTIPLY, false},
    {"KeypadDivide", VK_DIVIDE, true},
};

// One input event: a virtual key or, for characters no key of the layout
// types, a UTF-16 unit sent as Unicode.
struct Input {
  unsigned short vk = 0;
  wchar_t unit = 0;
  bool extended = false;
};

INPUT MakeInput(const Input& key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  if (key.vk != 0) {
    input.ki.wVk = key.vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key.vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = key.extended ? KEYEVENTF_EXTENDEDKEY : 0;
  } else {
    input.ki.wScan = static_cast<WORD>(key.unit);
    input.ki.dwFlags = KEYEVENTF_UNICODE;
  }
  if (!down) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

// False when Windows refused the event (another desktop, a program with
// higher integrity in front).
bool Send(const Input& key, bool down) {
  INPUT input = MakeInput(key, down);
  return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// What a KeyEvent's key comes to: the key itself and the modifiers the
// layout needs for it (VkKeyScan's shift state).
struct Stroke {
  bool press = true;
  std::vector<Input> units;  // one, or two UTF-16 units for a surrogate pair
  bool shift = false, control = false, alt = false;
};

Stroke Resolve(const KeyEvent& event) {
  Stroke stroke;
  stroke.press = event.kind == KeyEvent::Press;
  bool extended = false;
  if (unsigned short vk = VirtualKeyForName(event.key, extended); vk != 0) {
    stroke.units.push_back({vk, 0, extended});
    return stroke;
  }
  const std::wstring wide = Utf8ToWide(event.key);
  if (wide.empty()) throw DeliveryError(kErrInvalidCall, kErrInvalidCallText);
  if (wide.size() == 1) {
    const SHORT scan = VkKeyScanW(wide[0]);
    if (scan != -1) {
      stroke.units.push_back({static_cast<unsigned short>(scan & 0xFF), 0, false});
      stroke.shift = (scan & 0x100) != 0;
      stroke.control = (scan & 0x200) != 0;
      stroke.alt = (scan & 0x400) != 0;
      return stroke;
    }
  }
  for (wchar_t unit : wide) stroke.units.push_back({0, unit, false});
  return stroke;
}

}  // namespace

unsigned short VirtualKeyForName(std::string_view name, bool& extended) {
  for (const Named& n : kNamed) {
    if (n.name == name) {
      extended = n.extended;
      return n.vk;
    }
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] != '0') {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) {
      extended = false;
      return static_cast<unsigned short>(VK_F1 + number - 1);
    }
  }
  return 0;
}

void Win32Keyboard::Check(const std::string& key) {
  KeyEvent event;
  event.key = key;
  Resolve(event);
}

void Win32Keyboard::Press(const std::string& key) {
  KeyEvent event;
  event.key = key;
  const Stroke stroke = Resolve(event);
  auto holds = [&](unsigned short vk) {
    return std::find(down_.begin(), down_.end(), vk) != down_.end();
  };
  Added added{key, {}};
  if (stroke.shift && !holds(VK_SHIFT)) added.modifiers.push_back(VK_SHIFT);
  if (stroke.control && !holds(VK_CONTROL)) added.modifiers.push_back(VK_CONTROL);
  if (stroke.alt && !holds(VK_MENU)) added.modifiers.push_back(VK_MENU);
  for (unsigned short vk : added.modifiers) {
    if (!Send({vk, 0, false}, true)) refused_ = true;
    down_.push_back(vk);
  }
  for (const Input& unit : stroke.units) {
    if (!Send(unit, true)) refused_ = true;
    if (unit.vk != 0) down_.push_back(unit.vk);
  }
  if (!added.modifiers.empty()) added_.push_back(std::move(added));
}

void Win32Keyboard::Release(const std::string& key) {
  KeyEvent event;
  event.key = key;
  const Stroke stroke = Resolve(event);
  auto forget = [&](unsigned short vk) {
    auto it = std::find(down_.begin(), down_.end(), vk);
    if (it != down_.end()) down_.erase(it);
  };
  for (auto it = stroke.units.rbegin(); it != stroke.units.rend(); ++it) {
    if (!Send(*it, false)) refused_ = true;
    if (it->vk != 0) forget(it->vk);
  }
  auto it = std::find_if(added_.begin(), added_.end(), [&](const Added& a) { return a.key == key; });
  if (it != added_.end()) {
    for (auto m = it->modifiers.rbegin(); m != it->modifiers.rend(); ++m) {
      if (!Send({*m, 0, false}, false)) refused_ = true;
      forget(*m);
    }
    added_.erase(it);
  }
}

void Win32Keyboard::Flush() {
  if (refused_) {
    refused_ = false;
    throw DeliveryError(kErrInvalidCall, "Windows refused the keystrokes.");
  }
}

bool Win32Keyboard::ModifierHeld(bool* alt) {
  bool held = false;
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
    if (GetAsyncKeyState(vk) & 0x8000) {
      held = true;
      if (alt != nullptr && vk == VK_MENU) *alt = true;
    }
  }
  return held;
}

bool Win32Keyboard::CapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

void Win32Keyboard::SetCapsLock(bool on) {
  if (CapsLockOn() == on) return;
  const Input caps{VK_CAPITAL, 0, false};
  Send(caps, true);
  Send(caps, false);
}

}  // namespace alertwell
