#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "model/TemplateStore.h"

class QComboBox;
class QLineEdit;

namespace alertwell {

class ExtraFlagsChooser;
class PictureButton;

// The main window's design controls as the template store and commands see
// them: texts, the button-set list and the picture buttons, each read and
// set through the control's own rules (the icons are one group, so pressing
// one releases the others).
class WindowDesignControls : public DesignControls {
 public:
  struct Controls {
    QLineEdit* message = nullptr;
    QLineEdit* caption = nullptr;
    QComboBox* buttonSet = nullptr;
    std::array<PictureButton*, 4> icons{};
    PictureButton* default2 = nullptr;
    PictureButton* default3 = nullptr;
    PictureButton* modal = nullptr;
    ExtraFlagsChooser* extraFlags = nullptr;
  };

  // The window builds its controls after the store that holds this adapter:
  // it hands them over here, before the first call.
  void Attach(const Controls& controls) { c_ = controls; }

  std::string MessageText() const override;
  void SetMessageText(const std::string& text) override;
  std::string CaptionText() const override;
  void SetCaptionText(const std::string& text) override;
  int ButtonSetIndex() const override;
  bool SetButtonSetIndex(int index) override;
  bool IconPressed(int element) const override;
  bool PressIcon(int element) override;
  void ReleaseIcon(int element) override;
  bool Default2Pressed() const override;
  bool Default3Pressed() const override;
  void SetDefault2Pressed(bool pressed) override;
  void SetDefault3Pressed(bool pressed) override;
  bool ModalPressed() const override;
  void SetModalPressed(bool pressed) override;
  std::int32_t ExtraFlags() const override;
  void SetExtraFlags(std::int32_t flags) override;

 private:
  PictureButton* Icon(int element) const;

  Controls c_;
};

}  // namespace alertwell
