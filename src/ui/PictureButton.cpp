#include "ui/PictureButton.h"

#include <QEvent>
#include <QSignalBlocker>

#include "ui/AccessibleRoles.h"
#include "ui/ReadableColours.h"

namespace alertwell {

PictureButton::PictureButton(int group, QWidget* parent) : QToolButton(parent), group_(group) {
  InstallAccessibleRoles();
  setCheckable(true);
  setAutoRaise(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setFocusPolicy(Qt::TabFocus);
  // The base class emits its own clicked(bool) after it has called
  // nextCheckState(); ours follows with the new state.
  connect(static_cast<QAbstractButton*>(this), &QAbstractButton::clicked, this,
          &PictureButton::onUserClick);
}

void PictureButton::setDescription(const QString& text) {
  setToolTip(text);
  setAccessibleName(text);
}

void PictureButton::setPicture(const QIcon& picture) {
  picture_ = picture;
  showPictureOnFace();
}

void PictureButton::showPictureOnFace() {
  const QColor face = palette().color(QPalette::Button);
  if (!IsDarkFace(face) || picture_.isNull()) {
    setIcon(picture_);  // as drawn: nothing to work out on a light face
    return;
  }
  QIcon shown;
  for (const QSize& size : picture_.availableSizes()) {
    const QImage drawn = picture_.pixmap(size, 1.0).toImage();
    shown.addPixmap(QPixmap::fromImage(PictureOnFace(drawn, face)));
  }
  setIcon(shown);
}

void PictureButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !picture_.isNull()) showPictureOnFace();
}

void PictureButton::setValue(int value) {
  if (value == value_) return;
  if (value != 0) releaseOthersOfGroup();
  value_ = value;
  {
    const QSignalBlocker block(this);
    setChecked(value_ != 0);
  }
  emit clicked(value_);
}

void PictureButton::nextCheckState() {
  // The user's click: the state flips first, the signal comes from onUserClick.
  if (value_ == 0) releaseOthersOfGroup();
  value_ = value_ == 0 ? 1 : 0;
  setChecked(value_ != 0);
}

void PictureButton::checkStateSet() {
  // Someone called setChecked() directly: keep the value in step with it.
  if (isChecked() != (value_ != 0)) {
    if (isChecked()) releaseOthersOfGroup();
    value_ = isChecked() ? 1 : 0;
  }
}

void PictureButton::onUserClick() { emit clicked(value_); }

void PictureButton::releaseOthersOfGroup() {
  QWidget* owner = parentWidget();
  if (owner == nullptr) return;
  const auto siblings = owner->findChildren<PictureButton*>(Qt::FindDirectChildrenOnly);
  for (PictureButton* other : siblings) {
    if (other != this && other->group_ == group_ && other->value_ != 0) other->setValue(0);
  }
}

}  // namespace alertwell
