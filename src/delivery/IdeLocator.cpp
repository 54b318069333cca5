#include "delivery/IdeLocator.h"

#include <string>
#include <unordered_set>

namespace alertwell {

IdeFocus FocusIde(WindowSystem& windows, WindowHandle mainWindow, WindowHandle* activated,
                  WindowHandle* dialog) {
  if (activated) *activated = 0;
  if (dialog) *dialog = 0;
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
  const WindowHandle popup = windows.LastActivePopup(found);
  if (popup != 0 && popup != found) {
    if (dialog) *dialog = popup;
    return IdeFocus::DialogInFront;
  }
  if (!windows.SetForeground(found)) {
    // A window whose modal dialog is up hands its activation on to the dialog.
    const WindowHandle modal = ActiveDialogOf(windows, found);
    if (modal == 0) return IdeFocus::Refused;
    if (dialog) *dialog = modal;
    return IdeFocus::DialogInFront;
  }
  if (activated) *activated = found;
  return IdeFocus::Activated;
}

WindowHandle ActiveDialogOf(WindowSystem& windows, WindowHandle ide) {
  if (ide == 0) return 0;
  const WindowHandle popup = windows.LastActivePopup(ide);
  return popup != 0 && popup != ide && windows.IsForeground(popup) ? popup : 0;
}

bool SetFocusToVB(WindowSystem& windows, WindowHandle mainWindow, WindowHandle* activated) {
  return FocusIde(windows, mainWindow, activated) == IdeFocus::Activated;
}

}  // namespace alertwell
