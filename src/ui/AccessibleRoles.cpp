#include "ui/AccessibleRoles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

#include "ui/NamedPopupComboBox.h"
#include "ui/PictureButton.h"

namespace alertwell {
namespace {

class PictureButtonAccessible : public QAccessibleWidget {
 public:
  explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button) {}

  // Asked each time: the interface may be made before the button is set up.
  QAccessible::Role role() const override {
    return button()->actsAsPushButton() ? QAccessible::Button : QAccessible::CheckBox;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!button()->actsAsPushButton()) {
      s.checkable = true;
      s.checked = button()->isPressed();
    }
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return button()->accessibleName();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    return QStringList(button()->actsAsPushButton() ? pressAction() : toggleAction()) +
           QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (!widget()->isEnabled()) return;
    if (name == pressAction() || name == toggleAction()) {
      button()->click();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  PictureButton* button() const { return static_cast<PictureButton*>(widget()); }
};

// A drop-down list named by its accessible name, valued by its text. A
// closed list that cannot be typed into says its choice in the name as well:
// screen readers on Linux read a combo box by its name, and Qt tells them the
// name changed whenever the choice does.
class NamedComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboBoxAccessible(QComboBox* box)
      : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    }
    if (t == QAccessible::Name) {
      const QString name = box()->accessibleName();
      if (name.isEmpty()) return text(QAccessible::Value);
      if (box()->isEditable() || box()->currentIndex() < 0) return name;
      return name + QStringLiteral(": ") + box()->currentText();
    }
    return QAccessibleWidget::text(t);
  }

  // As Qt's own reading has them: the list of entries first (a screen reader
  // follows the selection there), then the edit field of an editable list.
  int childCount() const override { return box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(popupList());
    if (index == 1 && box()->isEditable()) {
      return QAccessible::queryAccessibleInterface(box()->lineEdit());
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == popupList()) return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
    return -1;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = popupList()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = box()->isEditable();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList(showMenuAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) {
      box()->showPopup();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
  QAbstractItemView* popupList() const { return NamedPopupComboBox::PopupList(box()); }
};

// The main window, a frame whose context menu's commands are its actions
// too: a screen reader finds them without opening the menu.
class MainWindowAccessible : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    for (QAction* action : commands()) names << ActionName(action);
    return names;
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (QAction* action = command(name)) {
      return {action->shortcut().toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(name);
  }

  void doAction(const QString& name) override {
    if (QAction* action = command(name)) {
      action->trigger();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  static QString ActionName(const QAction* action) {
    return QString(action->text()).remove(QLatin1Char('&'));
  }
  QList<QAction*> commands() const {
    QList<QAction*> shown;
    for (QAction* action : widget()->actions()) {
      if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
          !action->text().isEmpty()) {
        shown << action;
      }
    }
    return shown;
  }
  QAction* command(const QString& name) const {
    for (QAction* action : commands()) {
      if (ActionName(action) == name) return action;
    }
    return nullptr;
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("alertwell::MainWindow")) {
    return new MainWindowAccessible(widget);
  }
  if (className == QLatin1String("alertwell::PictureButton")) {
    return new PictureButtonAccessible(static_cast<PictureButton*>(widget));
  }
  if (className == QLatin1String("QComboBox")) {
    return new NamedComboBoxAccessible(static_cast<QComboBox*>(widget));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&Factory);
}

}  // namespace alertwell
