#include "delivery/KeystrokeNotation.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "delivery/Platform.h"
#include "model/Text.h"

namespace alertwell {
namespace {

[[noreturn]] void Invalid() { throw DeliveryError(kErrInvalidCall, kErrInvalidCallText); }

// Each group is one level of recursion; the bound keeps a hostile string from
// overflowing the stack.
constexpr int kMaxGroupDepth = 100;

struct NamedKey {
  std::string_view written;  // upper case
  std::string_view key;
};

constexpr NamedKey kNamedKeys[] = {
    {"BS", "BackSpace"},      {"BKSP", "BackSpace"},    {"BACKSPACE", "BackSpace"},
    {"BREAK", "Break"},       {"CAPSLOCK", "CapsLock"}, {"DEL", "Delete"},
    {"DELETE", "Delete"},     {"DOWN", "Down"},         {"END", "End"},
    {"ENTER", "Enter"},       {"ESC", "Escape"},        {"HELP", "Help"},
    {"HOME", "Home"},         {"INS", "Insert"},        {"INSERT", "Insert"},
    {"LEFT", "Left"},         {"NUMLOCK", "NumLock"},   {"PGDN", "PageDown"},
    {"PGUP", "PageUp"},       {"PRTSC", "PrintScreen"}, {"RIGHT", "Right"},
    {"SCROLLLOCK", "ScrollLock"}, {"TAB", "Tab"},       {"UP", "Up"},
    {"ADD", "KeypadAdd"},     {"SUBTRACT", "KeypadSubtract"},
    {"MULTIPLY", "KeypadMultiply"}, {"DIVIDE", "KeypadDivide"},
    {"F1", "F1"},   {"F2", "F2"},   {"F3", "F3"},   {"F4", "F4"},   {"F5", "F5"},
    {"F6", "F6"},   {"F7", "F7"},   {"F8", "F8"},   {"F9", "F9"},   {"F10", "F10"},
    {"F11", "F11"}, {"F12", "F12"}, {"F13", "F13"}, {"F14", "F14"}, {"F15", "F15"},
    {"F16", "F16"},
};

std::string_view ModifierKey(char c) {
  switch (c) {
    case '+': return "Shift";
    case '%': return "Alt";
    case '^': return "Control";
    default: return {};
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::vector<KeyEvent> Run() {
    std::vector<std::string_view> held;
    std::vector<KeyEvent> events = Sequence(held, false);
    if (pos_ != text_.size()) Invalid();  // a stray ")"
    return events;
  }

 private:
  // Units up to the end, or up to the ")" that closes the group we are in.
  std::vector<KeyEvent> Sequence(std::vector<std::string_view>& held, bool inGroup) {
    std::vector<KeyEvent> events;
    while (pos_ < text_.size()) {
      std::vector<std::string_view> pending;
      while (pos_ < text_.size() && !ModifierKey(text_[pos_]).empty()) {
        std::string_view modifier = ModifierKey(text_[pos_++]);
        if (std::find(pending.begin(), pending.end(), modifier) == pending.end())
          pending.push_back(modifier);
      }
      if (pos_ == text_.size()) {
        if (!pending.empty()) Invalid();
        break;
      }
      if (text_[pos_] == ')') {
        if (!pending.empty() || !inGroup) Invalid();
        return events;
      }
      // Modifiers an enclosing group holds already stay down as they are.
      std::vector<std::string_view> pressed;
      for (std::string_view modifier : pending) {
        if (std::find(held.begin(), held.end(), modifier) == held.end())
          pressed.push_back(modifier);
      }
      held.insert(held.end(), pressed.begin(), pressed.end());
      std::vector<KeyEvent> inner = Unit(held);
      held.resize(held.size() - pressed.size());
      if (inner.empty()) continue;  // never a lone modifier (a lone Alt opens a menu)
      for (std::string_view modifier : pressed) events.push_back({KeyEvent::Press, std::string(modifier)});
      events.insert(events.end(), inner.begin(), inner.end());
      for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        events.push_back({KeyEvent::Release, std::string(*it)});
    }
    if (inGroup) Invalid();  // unclosed "("
    return events;
  }

  std::vector<KeyEvent> Unit(std::vector<std::string_view>& held) {
    const char c = text_[pos_];
    if (c == '(') {
      if (depth_ == kMaxGroupDepth) {
        throw DeliveryError(kErrInvalidCall, "Keystroke groups nest more than " +
                                                 std::to_string(kMaxGroupDepth) + " deep");
      }
      ++pos_;
      ++depth_;
      std::vector<KeyEvent> events = Sequence(held, true);
      --depth_;
      ++pos_;  // the ")"
      return events;
    }
    if (c == '{') return Braced();
    if (c == '}') Invalid();
    if (c == '~') {
      ++pos_;
      return Repeat("Enter", 1);
    }
    const std::size_t length = Utf8SequenceLength(text_.substr(pos_));
    if (length == 0) Invalid();
    std::string key(text_.substr(pos_, length));
    pos_ += length;
    return Repeat(key, 1);
  }

  // "{NAME}" or "{NAME n}"; the first character inside is always part of the
  // name, which is how "{}}" and "{{}" work.
  std::vector<KeyEvent> Braced() {
    if (pos_ + 1 >= text_.size()) Invalid();
    const std::size_t close = text_.find('}', pos_ + 2);
    if (close == std::string_view::npos) Invalid();
    std::string_view content = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;

    int count = 1;
    const std::size_t space = content.rfind(' ');
    if (space != std::string_view::npos && space >= 1 && space + 1 < content.size()) {
      std::string_view digits = content.substr(space + 1);
      if (std::all_of(digits.begin(), digits.end(),
                      [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
        if (digits.size() > 4) Invalid();
        count = std::stoi(std::string(digits));
        if (count > kMaxKeyRepeat) Invalid();
        content = content.substr(0, space);
      }
    }

    if (Utf8SequenceLength(content) == content.size() && !content.empty())
      return Repeat(std::string(content), count);
    std::string upper(content);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
    for (const NamedKey& named : kNamedKeys) {
      if (named.written == upper) return Repeat(std::string(named.key), count);
    }
    Invalid();
  }

  static std::vector<KeyEvent> Repeat(const std::string& key, int count) {
    std::vector<KeyEvent> events;
    for (int i = 0; i < count; ++i) {
      events.push_back({KeyEvent::Press, key});
      events.push_back({KeyEvent::Release, key});
    }
    return events;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

std::vector<KeyEvent> ParseKeystrokes(std::string_view keys) { return Parser(keys).Run(); }

std::string DescribeKeyEvents(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& event : events) {
    if (!text.empty()) text += ' ';
    text += event.kind == KeyEvent::Press ? '+' : '-';
    text += event.key;
  }
  return text;
}

}  // namespace alertwell
