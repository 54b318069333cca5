#include "ui/WindowDesignControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <cstddef>

#include "ui/ExtraFlagsChooser.h"
#include "ui/LineBreakFilter.h"
#include "ui/PictureButton.h"

namespace alertwell {

std::string WindowDesignControls::MessageText() const { return c_.message->text().toStdString(); }

// A loaded text shows from its start, as typed text does.
void WindowDesignControls::SetMessageText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (auto* filter = dynamic_cast<const LineBreakFilter*>(c_.message->validator())) {
    const_cast<LineBreakFilter*>(filter)->TextSet(value.size());
  }
  c_.message->setText(value);
  c_.message->setCursorPosition(0);
}

std::string WindowDesignControls::CaptionText() const { return c_.caption->text().toStdString(); }

void WindowDesignControls::SetCaptionText(const std::string& text) {
  c_.caption->setText(QString::fromStdString(text));
  c_.caption->setCursorPosition(0);
}

int WindowDesignControls::ButtonSetIndex() const { return c_.buttonSet->currentIndex(); }

bool WindowDesignControls::SetButtonSetIndex(int index) {
  if (index < 0 || index >= c_.buttonSet->count()) return false;
  c_.buttonSet->setCurrentIndex(index);
  return true;
}

PictureButton* WindowDesignControls::Icon(int element) const {
  if (element < 0 || element >= static_cast<int>(c_.icons.size())) return nullptr;
  return c_.icons[static_cast<std::size_t>(element)];
}

bool WindowDesignControls::IconPressed(int element) const {
  const PictureButton* icon = Icon(element);
  return icon != nullptr && icon->isPressed();
}

bool WindowDesignControls::PressIcon(int element) {
  PictureButton* icon = Icon(element);
  if (icon == nullptr) return false;
  icon->setPressed(true);
  return true;
}

void WindowDesignControls::ReleaseIcon(int element) {
  if (PictureButton* icon = Icon(element)) icon->setPressed(false);
}

bool WindowDesignControls::Default2Pressed() const { return c_.default2->isPressed(); }
bool WindowDesignControls::Default3Pressed() const { return c_.default3->isPressed(); }
void WindowDesignControls::SetDefault2Pressed(bool pressed) { c_.default2->setPressed(pressed); }
void WindowDesignControls::SetDefault3Pressed(bool pressed) { c_.default3->setPressed(pressed); }
bool WindowDesignControls::ModalPressed() const { return c_.modal->isPressed(); }
void WindowDesignControls::SetModalPressed(bool pressed) { c_.modal->setPressed(pressed); }
std::int32_t WindowDesignControls::ExtraFlags() const { return c_.extraFlags->flags(); }
void WindowDesignControls::SetExtraFlags(std::int32_t flags) { c_.extraFlags->setFlags(flags); }

}  // namespace alertwell
