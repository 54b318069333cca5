#include "ui/WindowContextMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

namespace alertwell {

WindowContextMenu::WindowContextMenu(QWidget& window, const QString& name)
    : QObject(&window), window_(window), menu_(new QMenu(&window)) {
  menu_->setObjectName(QStringLiteral("mnuWindow"));
  menu_->setAccessibleName(name);
  menu_->addActions(window.actions());
  window.installEventFilter(this);
}

bool WindowContextMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::ActionAdded: {
      const auto* added = static_cast<QActionEvent*>(event);
      menu_->insertAction(added->before(), added->action());
      break;
    }
    case QEvent::ActionRemoved:
      menu_->removeAction(static_cast<QActionEvent*>(event)->action());
      break;
    case QEvent::ContextMenu:
      // Taken before the window's own handling, which would open Qt's
      // short-lived menu of the same actions.
      if (menu_->isEmpty()) break;
      menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default: break;
  }
  return false;
}

}  // namespace alertwell
