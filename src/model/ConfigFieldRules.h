#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace alertwell {

// The number rules and field checks of the configuration window.

// A plain decimal number with blanks (spaces, tabs) around it allowed:
// optional sign, digits, optional fraction.
std::optional<double> ParseConfigNumber(std::string_view text);

// The number check of the two indentation fields, `low` to `high` inclusive.
bool IsNumberBetween(std::string_view text, double low, double high);

// OK's conversion to a 16-bit setting: nearest integer, halves to even;
// nothing when the text is no number or out of the 16-bit range.
std::optional<std::int16_t> ToInt16Setting(std::string_view text);

// What a field's check, run when the field loses the focus, has to say.
struct FieldVerdict {
  bool passed = true;
  // Otherwise a beep and this box.
  std::string text;
  int style = 0;
  std::string title;
  bool focusBack = false;  // the focus goes back to the field
  // The field's text after the box, unless the answer is `keepAnswer`.
  std::optional<std::string> replacement;
  int keepAnswer = 0;
};

FieldVerdict CheckBaseTabs(std::string_view text);
// `current`: the width in force, which a changed value asks about.
FieldVerdict CheckTabsWidth(std::string_view text, int current);
FieldVerdict CheckVariableName(std::string_view text);

}  // namespace alertwell
