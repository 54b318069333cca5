#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "model/TemplateStore.h"

namespace alertwell::testing {

// The design controls as plain fields, with the window's group rules: one
// icon at most, one of the two default-button toggles at most, and a
// button-set list of six entries that refuses other indices.
class FakeDesignControls : public DesignControls {
 public:
  std::string MessageText() const override { return message; }
  void SetMessageText(const std::string& text) override { message = text; }
  std::string CaptionText() const override { return caption; }
  void SetCaptionText(const std::string& text) override { caption = text; }
  int ButtonSetIndex() const override { return buttonSet; }
  bool SetButtonSetIndex(int index) override {
    if (index < 0 || index >= buttonSetCount) return false;
    buttonSet = index;
    return true;
  }
  bool IconPressed(int element) const override {
    return element >= 0 && element < 4 && icons[static_cast<std::size_t>(element)];
  }
  bool PressIcon(int element) override {
    if (element < 0 || element >= 4) return false;
    icons = {};
    icons[static_cast<std::size_t>(element)] = true;
    return true;
  }
  void ReleaseIcon(int element) override {
    if (element >= 0 && element < 4) icons[static_cast<std::size_t>(element)] = false;
  }
  bool Default2Pressed() const override { return default2; }
  bool Default3Pressed() const override { return default3; }
  void SetDefault2Pressed(bool pressed) override {
    default2 = pressed;
    if (pressed) default3 = false;
  }
  void SetDefault3Pressed(bool pressed) override {
    default3 = pressed;
    if (pressed) default2 = false;
  }
  bool ModalPressed() const override { return modal; }
  void SetModalPressed(bool pressed) override { modal = pressed; }
  std::int32_t ExtraFlags() const override { return extraFlags; }
  void SetExtraFlags(std::int32_t flags) override { extraFlags = flags; }

  std::string message;
  std::string caption;
  int buttonSet = 0;
  int buttonSetCount = 6;
  std::array<bool, 4> icons{};
  bool default2 = false;
  bool default3 = false;
  bool modal = false;
  std::int32_t extraFlags = 0;
};

}  // namespace alertwell::testing
