#include "platform/win32/Win32KeystrokeSender.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "delivery/KeystrokeNotation.h"
#include "platform/win32/Win32Text.h"

namespace alertwell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kModifierReleaseBound{500};
constexpr int kPollMilliseconds = 5;
constexpr int kChordSettleMilliseconds = 30;
constexpr int kFinalSettleCapMilliseconds = 300;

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

// Every key this guard pressed goes up when it goes, whatever the path.
class PressedKeys {
 public:
  ~PressedKeys() {
    for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) Send(*it, false);
  }
  void Press(const Input& key) {
    keys_.push_back(key);
    if (!Send(key, true)) refused_ = true;
  }
  void Release(const Input& key) {
    auto it = std::find_if(keys_.rbegin(), keys_.rend(), [&](const Input& k) {
      return k.vk == key.vk && k.unit == key.unit;
    });
    if (it == keys_.rend()) return;
    keys_.erase(std::next(it).base());
    if (!Send(key, false)) refused_ = true;
  }
  bool Refused() const { return refused_; }
  bool Holds(unsigned short vk) const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const Input& k) { return k.vk == vk; });
  }
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<Input> keys_;
  bool refused_ = false;
};

// Caps Lock is toggled off while the keys go out and on again afterwards.
class CapsLockOff {
 public:
  CapsLockOff() : restore_((GetKeyState(VK_CAPITAL) & 1) != 0) {
    if (restore_) Toggle();
  }
  ~CapsLockOff() {
    if (restore_) Toggle();
  }

 private:
  static void Toggle() {
    Input caps{VK_CAPITAL, 0, false};
    Send(caps, true);
    Send(caps, false);
  }
  bool restore_;
};

bool ModifierHeld() {
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
    if (GetAsyncKeyState(vk) & 0x8000) return true;
  }
  return false;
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

Win32KeystrokeSender::Win32KeystrokeSender(std::function<void(int)> pump) : pump_(std::move(pump)) {}

void Win32KeystrokeSender::Pump(int milliseconds) {
  if (pump_) {
    pump_(milliseconds);
  } else {
    Sleep(static_cast<DWORD>(milliseconds));
  }
}

void Win32KeystrokeSender::SendKeys(WindowHandle target, std::string_view keys) {
  const std::vector<KeyEvent> events = ParseKeystrokes(keys);
  std::vector<Stroke> strokes;
  strokes.reserve(events.size());
  for (const KeyEvent& event : events) strokes.push_back(Resolve(event));

  HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target));
  if (target == 0 || GetForegroundWindow() != hwnd) throw TargetLostError();
  const auto deadline = Clock::now() + kModifierReleaseBound;
  bool altReleased = false;  // the user's Alt went up while the target was in front
  while (ModifierHeld()) {
    altReleased = altReleased || (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    if (Clock::now() >= deadline) {
      throw DeliveryError(kErrInvalidCall, "A Shift, Ctrl or Alt key is held down.");
    }
    Pump(kPollMilliseconds);
  }
  if (GetForegroundWindow() != hwnd) throw TargetLostError();
  if (altReleased) {
    // A lone Alt press and release enters menu mode; Escape leaves it.
    const Input escape{VK_ESCAPE, 0, false};
    Send(escape, true);
    Send(escape, false);
    Pump(kChordSettleMilliseconds);
  }

  CapsLockOff capsLock;
  PressedKeys pressed;
  const Input shift{VK_SHIFT, 0, false};
  const Input control{VK_CONTROL, 0, false};
  const Input alt{VK_MENU, 0, false};
  std::vector<std::pair<const Stroke*, std::vector<Input>>> added;  // modifiers pressed for a key
  int chords = 0;
  for (const Stroke& stroke : strokes) {
    if (stroke.press) {
      std::vector<Input> extra;
      if (stroke.shift && !pressed.Holds(VK_SHIFT)) extra.push_back(shift);
      if (stroke.control && !pressed.Holds(VK_CONTROL)) extra.push_back(control);
      if (stroke.alt && !pressed.Holds(VK_MENU)) extra.push_back(alt);
      for (const Input& m : extra) pressed.Press(m);
      for (const Input& unit : stroke.units) pressed.Press(unit);
      if (!extra.empty()) added.emplace_back(&stroke, std::move(extra));
    } else {
      for (auto it = stroke.units.rbegin(); it != stroke.units.rend(); ++it) pressed.Release(*it);
      // The matching press resolved to the same key: release what it added.
      auto it = std::find_if(added.begin(), added.end(), [&](const auto& entry) {
        return entry.first->units.front().vk == stroke.units.front().vk &&
               entry.first->units.front().unit == stroke.units.front().unit;
      });
      if (it != added.end()) {
        for (auto m = it->second.rbegin(); m != it->second.rend(); ++m) pressed.Release(*m);
        added.erase(it);
      }
    }
    if (pressed.Empty()) {
      ++chords;
      Pump(kChordSettleMilliseconds);
    }
  }
  if (pressed.Refused()) throw DeliveryError(kErrInvalidCall, "Windows refused the keystrokes.");
  Pump(std::min(kChordSettleMilliseconds * chords, kFinalSettleCapMilliseconds));
}

}  // namespace alertwell
