#include "ui/DialogKeys.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace alertwell {

void AddPageSwitchKeys(QWidget* dialog, QTabWidget* tabs) {
  auto turn = [dialog, tabs](int step) {
    const int count = tabs->count();
    if (count < 2) return;
    QWidget* focus = dialog->focusWidget();
    const bool onPage = focus != nullptr && tabs->currentWidget() != nullptr &&
                        tabs->currentWidget()->isAncestorOf(focus);
    tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
    if (onPage) tabs->tabBar()->setFocus(Qt::TabFocusReason);
  };
  const struct {
    QKeySequence key;
    int step;
  } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
              {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
              {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}};
  for (const auto& [key, step] : keys) {
    auto* shortcut = new QShortcut(key, dialog);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog, [turn, step = step] { turn(step); });
  }
}

void AddShortcutFromEveryPage(QWidget* dialog, QTabWidget* tabs, QAbstractButton* button,
                              const QKeySequence& key) {
  auto* shortcut = new QShortcut(key, dialog);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->click();
  });
  // Two shortcuts for one key on the button's own page would cancel out.
  auto update = [dialog, button, shortcut] { shortcut->setEnabled(!button->isVisibleTo(dialog)); };
  QObject::connect(tabs, &QTabWidget::currentChanged, shortcut, update);
  update();
}

}  // namespace alertwell
