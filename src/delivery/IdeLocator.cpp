#include "delivery/IdeLocator.h"

#include <string>
#include <unordered_set>

namespace alertwell {

IdeFocus FocusIde(WindowSystem& windows, WindowHandle mainWindow, WindowHandle* activated) {
  if (activated) *activated = 0;
  // A list that changes under the walk may lead back to a window already seen.
  std::unordered_set<WindowHandle> seen;
  WindowHandle found = 0;
  for (WindowHandle h = windows.FirstInBand(mainWindow); h != 0 && seen.size() < kMaxWindowWalk;
       h = windows.Next(h)) {
    if (!seen.insert(h).second) break;
    if (windows.IsVisible(h) && windows.Owner(h) == 0 &&
        windows.Title(h).find(kIdeTitleText) != std::string::npos) {
      found = h;
      break;
    }
  }
  if (found == 0) return IdeFocus::NotFound;
  if (windows.IsMinimized(found)) return IdeFocus::Minimized;
  WindowHandle target = windows.LastActivePopup(found);
  if (target == 0) target = found;
  if (!windows.SetForeground(target)) return IdeFocus::Refused;
  if (activated) *activated = target;
  return IdeFocus::Activated;
}

bool SetFocusToVB(WindowSystem& windows, WindowHandle mainWindow, WindowHandle* activated) {
  return FocusIde(windows, mainWindow, activated) == IdeFocus::Activated;
}

}  // namespace alertwell
