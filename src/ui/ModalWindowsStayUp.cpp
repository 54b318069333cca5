#include "ui/ModalWindowsStayUp.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace alertwell {

namespace {

class ModalWindowsStayUp : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowStateChange) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || !widget->isModal() ||
        !widget->isMinimized()) {
      return false;
    }
    // Restored once the window manager has finished minimizing.
    QPointer<QWidget> window(widget);
    QTimer::singleShot(0, this, [window] {
      if (!window || !window->isVisible()) return;
      for (QWidget* w = window->parentWidget(); w != nullptr; w = w->parentWidget()) {
        QWidget* top = w->window();
        if (top->isMinimized()) top->showNormal();
        w = top;
      }
      window->showNormal();
      window->raise();
      window->activateWindow();
    });
    return false;
  }
};

}  // namespace

void KeepModalWindowsUp(QApplication& app) { app.installEventFilter(new ModalWindowsStayUp(&app)); }

}  // namespace alertwell
