#include "ui/WindowDeliveryHost.h"

#include <QCoreApplication>

namespace alertwell {

WindowHandle WindowDeliveryHost::MainWindow() {
  return static_cast<WindowHandle>(window_.winId());
}
void WindowDeliveryHost::ShowHourglass() { window_.setCursor(Qt::WaitCursor); }
void WindowDeliveryHost::RestorePointer() { window_.unsetCursor(); }
void WindowDeliveryHost::ProcessMessages() { QCoreApplication::processEvents(); }
void WindowDeliveryHost::MinimizeMainWindow() { window_.showMinimized(); }

}  // namespace alertwell
