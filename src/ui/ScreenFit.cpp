#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace alertwell {

QPoint CornerInside(const QRect& frame, const QRect& area) {
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  return {x, y};
}

QRect UsableScreenArea(const QWidget& window) {
  QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget& window) {
  const QRect area = UsableScreenArea(window);
  if (area.isEmpty()) return;
  const QRect frame = window.frameGeometry();
  const QPoint corner = CornerInside(frame, area);
  // A window's position is that of its frame.
  if (corner != frame.topLeft()) window.move(corner);
}

}  // namespace alertwell
