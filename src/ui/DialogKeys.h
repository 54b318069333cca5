#pragma once
#include <QKeySequence>

class QAbstractButton;
class QTabWidget;
class QWidget;

namespace alertwell {

// Ctrl+PgDn and Ctrl+Tab bring the next page of `tabs` to the front,
// Ctrl+PgUp and Ctrl+Shift+Tab the previous one, wherever the focus is in
// `dialog` (the tab control itself takes them only from inside a page).
// Focus left on the page that goes goes to the tab row, which names the new
// page.
void AddPageSwitchKeys(QWidget* dialog, QTabWidget* tabs);

// `key`, the Alt shortcut of `button`, works the button from every page of
// `dialog`; the button's own shortcut covers the page it stands on.
void AddShortcutFromEveryPage(QWidget* dialog, QTabWidget* tabs, QAbstractButton* button,
                              const QKeySequence& key);

}  // namespace alertwell
