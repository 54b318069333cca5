#include "ui/NamedPopupComboBox.h"

#include <QAbstractItemView>
#include <utility>

namespace alertwell {

NamedPopupComboBox::NamedPopupComboBox(QString popupName, QWidget* parent)
    : QComboBox(parent), popupName_(std::move(popupName)) {}

void NamedPopupComboBox::showPopup() {
  PopupList(this);
  QComboBox::showPopup();
}

QAbstractItemView* NamedPopupComboBox::PopupList(QComboBox* box) {
  QAbstractItemView* list = box->view();
  auto* named = dynamic_cast<NamedPopupComboBox*>(box);
  if (named != nullptr && !named->named_) {
    named->named_ = true;
    list->setAccessibleName(named->popupName_);
  }
  return list;
}

}  // namespace alertwell
