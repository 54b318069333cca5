#pragma once
#include <functional>

class QAction;
class QWidget;

namespace alertwell {

struct AppContext;
class DeliveryHost;
struct MessageBoxDesign;

// Puts the read-back command into `window` as an action with a shortcut
// (Ctrl+R) that the window's context menu lists, so that the window's
// controls and layout stay as they are. Null when the platform offers no
// clipboard or no keys to reach the IDE with.
QAction* AddReadBackAction(QWidget& window, AppContext& ctx, DeliveryHost& host,
                           std::function<bool(const MessageBoxDesign&)> loadAsNew);

}  // namespace alertwell
