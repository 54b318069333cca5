#pragma once
#include <QRect>
#include <string_view>

#include "ui/Twips.h"

namespace alertwell {

// The code header editor's layout as designed: the one place that states it.
inline constexpr ControlPlace kHeaderEditorLayout[] = {
    {"txtHeader", 135, 150, 8295, 2265},    {"butDate", 135, 2610, 375, 375},
    {"butTime", 495, 2610, 375, 375},       {"butCut", 1170, 2610, 375, 375},
    {"butCopy", 1530, 2610, 375, 375},      {"butPaste", 1890, 2610, 375, 375},
    {"chkLongDate", 2790, 2670, 1785, 270}, {"butOK", 6105, 2640, 1125, 345},
    {"butCancel", 7305, 2640, 1125, 345},
};

// The editor's client area, in twips.
inline constexpr int kHeaderEditorWidth = 8565;
inline constexpr int kHeaderEditorHeight = 3105;

// The pixel rectangle of a control in the layout; empty for an unknown name.
constexpr QRect HeaderEditorPlace(std::string_view name) {
  return PlaceIn(kHeaderEditorLayout, name);
}

}  // namespace alertwell
