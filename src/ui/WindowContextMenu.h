#pragma once
#include <QObject>

class QMenu;
class QWidget;

namespace alertwell {

// A window's context menu as a menu of its own that lasts: it holds the
// window's actions (those added later too) and opens where the user asks for
// the menu, by mouse or by the menu key. Qt's menu of a window's actions is
// made for the moment it is open and gone after, so a screen reader could
// not find it.
class WindowContextMenu : public QObject {
 public:
  // `name` is the menu's accessible name.
  WindowContextMenu(QWidget& window, const QString& name);

  QMenu* menu() const { return menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QMenu* menu_;
};

}  // namespace alertwell
