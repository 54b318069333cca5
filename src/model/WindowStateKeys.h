#pragma once
#include <cstdint>
#include <optional>
#include <utility>

namespace alertwell {

class IniFile;

// The main window as shut-down stores it.
struct WindowStateAtClose {
  // The window's corner in twips (as StoredTwips gives it); none while the
  // window is minimized, whose place is not the one to come back to.
  std::optional<std::pair<std::int64_t, std::int64_t>> corner;
  bool alwaysOnTop = false;
  std::int16_t windowZ = 0;  // the copy counter
  bool fullLayout = true;
  bool codePaneShown = false;
};

// Writes the window's keys into [Settings 32] of `ini` (in memory), in this
// order: WindowX and WindowY (not while minimized: the stored ones stay),
// AlwaysOnTop (-1 or 0), WindowZ, BigLayout (1 or 0), then CodePane (1 or 0)
// once the pane is shown or the file holds a value for it: a file whose pane
// was never shown stays as the original program writes it.
void WriteWindowState(const WindowStateAtClose& state, IniFile& ini);

}  // namespace alertwell
