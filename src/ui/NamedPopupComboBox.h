#pragma once
#include <QComboBox>
#include <QString>

class QAbstractItemView;

namespace alertwell {

// A drop-down list whose popup list has an accessible name of its own. Qt
// makes the popup list the first time it is needed, and asking for it makes
// it: the name is given where the list is opened or a screen reader asks for
// it, so that building the window makes no popup the user may never open.
// No Q_OBJECT: to Qt and to screen readers it stays a QComboBox.
class NamedPopupComboBox : public QComboBox {
 public:
  NamedPopupComboBox(QString popupName, QWidget* parent);

  void showPopup() override;

  // The popup list of `box`, named first when `box` is one of these.
  static QAbstractItemView* PopupList(QComboBox* box);

 private:
  QString popupName_;
  bool named_ = false;
};

}  // namespace alertwell
