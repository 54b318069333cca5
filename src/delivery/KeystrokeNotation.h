#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace alertwell {

// "Invalid procedure call or argument": what a malformed keystroke string raises.
inline constexpr int kErrInvalidCall = 5;
inline constexpr const char* kErrInvalidCallText = "Invalid procedure call or argument";

// One key going down or up. `key` is either one character to type (a single
// UTF-8 code point, exactly as written: "e", "E", "+", "{", "~"; the sender
// presses whatever the keyboard needs for it, Shift for "E" included) or one
// of the names in kKeyNames.
struct KeyEvent {
  enum Kind { Press, Release };
  Kind kind = Press;
  std::string key;

  bool operator==(const KeyEvent&) const = default;
};

// Every name a KeyEvent can carry besides a single character. The modifiers
// come first; the rest are the named keys of the notation.
inline constexpr std::array<std::string_view, 43> kKeyNames = {
    "Shift",     "Alt",            "Control",                                       //
    "Enter",     "Escape",         "Tab",       "BackSpace", "Delete", "Insert",    //
    "Home",      "End",            "PageUp",    "PageDown",                         //
    "Up",        "Down",           "Left",      "Right",                            //
    "Break",     "CapsLock",       "NumLock",   "ScrollLock", "PrintScreen", "Help",  //
    "KeypadAdd", "KeypadSubtract", "KeypadMultiply", "KeypadDivide",                //
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",                          //
    "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16"};

// A repeat count above this is refused, so that a typo cannot flood the target.
inline constexpr int kMaxKeyRepeat = 1000;

// Parses the sender notation into the events to send, in order:
//   "+" Shift, "%" Alt, "^" Control: held over the next key or the next group;
//   "(" ... ")": a group, its modifiers held over every key inside (groups nest);
//   "~": Enter;
//   "{NAME}" or "{NAME n}": a named key (BS, BKSP, BACKSPACE, BREAK, CAPSLOCK,
//     DEL, DELETE, DOWN, END, ENTER, ESC, HELP, HOME, INS, INSERT, LEFT,
//     NUMLOCK, PGDN, PGUP, PRTSC, RIGHT, SCROLLLOCK, TAB, UP, F1 to F16, ADD,
//     SUBTRACT, MULTIPLY, DIVIDE; any case), or one literal character ("{+}",
//     "{%}", "{^}", "{~}", "{(}", "{)}", "{{}", "{}}", "{a}"), pressed n times;
//   any other character: typed as itself.
// Every press has its release; a modifier already held by an enclosing group
// is not pressed again. Throws DeliveryError(kErrInvalidCall) for an unclosed
// brace or parenthesis, a stray ")", an unknown name, a bad repeat count, or a
// modifier with nothing to apply to.
std::vector<KeyEvent> ParseKeystrokes(std::string_view keys);

// A readable form of events, for messages and tests: "+Shift +Home -Home -Shift".
std::string DescribeKeyEvents(const std::vector<KeyEvent>& events);

}  // namespace alertwell
