#pragma once
#include <QGroupBox>

class QAbstractButton;

namespace alertwell {

// A frame whose title is a check box on its top border: the border runs
// through the middle of the box and breaks off behind it.
class CheckBoxFrame : public QGroupBox {
 public:
  // The blanks that made room for the check box in the original frame would
  // be the name screen readers give the frame and every box inside it: the
  // frame is drawn without a title and named after its check box.
  explicit CheckBoxFrame(QWidget* parent) : QGroupBox(parent) {}
  void setTitleWidget(QAbstractButton* title);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* title_ = nullptr;
};

}  // namespace alertwell
