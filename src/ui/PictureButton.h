#pragma once
#include <QIcon>
#include <QString>
#include <QToolButton>

namespace alertwell {

// A three-dimensional button that shows a picture and no text, with a pressed
// state and a group number. Within one parent, at most one button of a group
// is pressed; every button of a group may be up. A click flips the state and
// then raises clicked(newState); a change made by the program raises it too.
class PictureButton : public QToolButton {
  Q_OBJECT

 public:
  PictureButton(int group, QWidget* parent);

  int group() const { return group_; }
  // 0 up, non-zero pressed.
  int value() const { return value_; }
  bool isPressed() const { return value_ != 0; }
  // Applies the group rule; raises clicked(newState) when the state changes.
  void setValue(int value);
  void setPressed(bool pressed) { setValue(pressed ? 1 : 0); }

  // What the button does, for the tooltip and for screen readers (a button
  // without text has no name of its own).
  void setDescription(const QString& text);

  // A button whose Click handler acts and sets it back up at once: screen
  // readers are told it is a push button, not a toggle.
  bool actsAsPushButton() const { return actsAsPushButton_; }
  void setActsAsPushButton(bool push) { actsAsPushButton_ = push; }

  // A picture drawn for this program in a few flat colours: on a dark
  // button face (a dark palette) its dark strokes are drawn light.
  void setPicture(const QIcon& picture);

  // Free text the handlers keep with the button.
  QString tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

 signals:
  void clicked(int newState);

 protected:
  void nextCheckState() override;
  void checkStateSet() override;
  void changeEvent(QEvent* event) override;

 private:
  void showPictureOnFace();
  void releaseOthersOfGroup();
  void onUserClick();

  int group_;
  int value_ = 0;
  bool actsAsPushButton_ = false;
  QString tag_;
  QIcon picture_;  // as drawn; null for an icon of the platform's
};

}  // namespace alertwell
