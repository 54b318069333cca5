#include "ui/WindowRoutines.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace alertwell {

void CenterForm(QWidget* window, bool show, bool modal) {
  if (window == nullptr) return;
  window->ensurePolished();
  if (window->testAttribute(Qt::WA_Resized) == false) window->adjustSize();
  QScreen* screen = nullptr;
  if (QWidget* parent = window->parentWidget()) screen = parent->screen();
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    QSize outer = window->frameGeometry().size();
    if (!window->isVisible()) {
      // The window manager adds the frame at the first show; until then
      // borrow the frame of the window this one belongs to.
      QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
      if (owner != nullptr && owner->isVisible()) {
        outer += owner->frameGeometry().size() - owner->geometry().size();
      }
    }
    window->move(area.x() + area.width() / 2 - outer.width() / 2,
                 area.y() + area.height() / 2 - outer.height() / 2);
  }
  if (!show) return;
  if (modal) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      dialog->exec();
      return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // A plain widget shown modally: wait here until it has been closed.
    while (window->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return;
  }
  window->show();
}

}  // namespace alertwell
