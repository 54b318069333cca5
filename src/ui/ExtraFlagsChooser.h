#pragma once
#include <QToolButton>
#include <cstdint>

class QAction;
class QMenu;

namespace alertwell {

// The flags beyond the designer's own toggles (help button, fourth default
// button, foreground, right-aligned, right-to-left), on a menu of their own
// so the window stays as it is for those who never need them. The small
// button opens the menu; the window also offers it as the context menu of
// Test and of the button-set list. The button's text counts the flags chosen.
class ExtraFlagsChooser : public QToolButton {
  Q_OBJECT

 public:
  explicit ExtraFlagsChooser(QWidget* parent);

  std::int32_t flags() const;
  // Sets the menu's checks; raises no signal.
  void setFlags(std::int32_t flags);
  QMenu* flagsMenu() const { return menu_; }

 signals:
  // The user changed a flag (not raised by setFlags).
  void flagsChanged(std::int32_t flags);
  // The user chose the fourth default button.
  void fourthDefaultChosen();

 protected:
  void initStyleOption(QStyleOptionToolButton* option) const override;

 private:
  void showCount();

  QMenu* menu_ = nullptr;
};

}  // namespace alertwell
