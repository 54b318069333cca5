#include "ui/ExtraFlagsChooser.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>

#include "model/ExtraFlags.h"

namespace alertwell {

ExtraFlagsChooser::ExtraFlagsChooser(QWidget* parent) : QToolButton(parent) {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("mnuExtraFlags"));
  menu_->setAccessibleName(QStringLiteral("More flags"));
  for (const ExtraFlag& flag : kExtraFlags) {
    QAction* action = menu_->addAction(QString::fromUtf8(flag.label));
    action->setCheckable(true);
    action->setData(flag.value);
    if (const FlagSpelling* spelling = FindFlag(flag.value)) {
      action->setObjectName(QString::fromLatin1(spelling->vbName));
      action->setToolTip(QStringLiteral("%1 (%2, %3)")
                             .arg(QString::fromLatin1(spelling->vbName),
                                  QString::fromLatin1(spelling->apiName))
                             .arg(flag.value));
    }
    connect(action, &QAction::toggled, this, [this, action](bool on) {
      showCount();
      if (on && action->data().toInt() == kDefaultButton4) emit fourthDefaultChosen();
      emit flagsChanged(flags());
    });
  }
  menu_->setToolTipsVisible(true);
  setMenu(menu_);
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setAccessibleName(QStringLiteral("More flags"));
  setAccessibleDescription(
      QStringLiteral("Help button, fourth default button, foreground, right-aligned and "
                     "right-to-left text"));
  setToolTip(QStringLiteral("More flags: help button, fourth default button, foreground, "
                            "right-aligned and right-to-left text"));
  showCount();
}

void ExtraFlagsChooser::initStyleOption(QStyleOptionToolButton* option) const {
  QToolButton::initStyleOption(option);
  // The arrow would take the room the count needs; the button opens a menu all the same.
  option->features &= ~QStyleOptionToolButton::HasMenu;
}

std::int32_t ExtraFlagsChooser::flags() const {
  std::int32_t sum = 0;
  for (const QAction* action : menu_->actions()) {
    if (action->isChecked()) sum |= action->data().toInt();
  }
  return sum;
}

void ExtraFlagsChooser::setFlags(std::int32_t flags) {
  const QSignalBlocker block(this);
  for (QAction* action : menu_->actions()) {
    const QSignalBlocker blockAction(action);
    const int value = action->data().toInt();
    action->setChecked((flags & value) == value);
  }
  showCount();
}

void ExtraFlagsChooser::showCount() {
  int chosen = 0;
  for (const QAction* action : menu_->actions()) chosen += action->isChecked() ? 1 : 0;
  setText(chosen == 0 ? QStringLiteral("Flags") : QStringLiteral("Flags (%1)").arg(chosen));
}

}  // namespace alertwell
