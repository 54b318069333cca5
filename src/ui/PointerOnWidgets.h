#pragma once
#include <QCursor>
#include <QWidget>
#include <vector>

namespace alertwell {

// True when the pointer is on one of `widgets` that is shown and enabled.
inline bool PointerOnWidgets(const std::vector<QWidget*>& widgets) {
  const QPoint pointer = QCursor::pos();
  for (const QWidget* widget : widgets) {
    if (widget->isVisible() && widget->isEnabled() &&
        widget->rect().contains(widget->mapFromGlobal(pointer))) {
      return true;
    }
  }
  return false;
}

}  // namespace alertwell
