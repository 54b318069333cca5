#pragma once
#include <QWidget>

#include "delivery/Platform.h"

namespace alertwell {

// What the delivery commands ask of the window.
class WindowDeliveryHost : public DeliveryHost {
 public:
  explicit WindowDeliveryHost(QWidget& window) : window_(window) {}
  WindowHandle MainWindow() override;
  void ShowHourglass() override;
  void RestorePointer() override;
  void ProcessMessages() override;
  void MinimizeMainWindow() override;

 private:
  QWidget& window_;
};

}  // namespace alertwell
