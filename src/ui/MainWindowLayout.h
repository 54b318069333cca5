#pragma once
#include <QRect>
#include <string_view>

#include "ui/Twips.h"

namespace alertwell {

// The main window's layout as designed: the one place that states it.
inline constexpr ControlPlace kMainWindowLayout[] = {
    {"butIcon0", 75, 75, 600, 600},       {"butIcon1", 660, 75, 600, 600},
    {"butIcon2", 1245, 75, 600, 600},     {"butIcon3", 1830, 75, 600, 600},
    {"butTest", 2475, 75, 1065, 465},     {"butCopy", 2475, 585, 1050, 465},
    {"cmbButtons", 75, 735, 2340, 300},   {"butDefault2", 75, 1110, 360, 360},
    {"butDefault3", 420, 1110, 360, 360}, {"butModal", 825, 1110, 360, 360},
    {"butHeader", 1230, 1110, 360, 360},  {"butRemAdd", 1635, 1110, 360, 360},
    {"butRemRem", 1980, 1110, 360, 360},  {"butOnTop", 2385, 1110, 360, 360},
    {"butTemplate", 2775, 1110, 360, 360}, {"butConfig", 3165, 1110, 360, 360},
    {"cmbTemplate", 75, 1560, 3450, 315}, {"lblMessage", 75, 1890, 885, 210},
    {"txtMessage", 75, 2115, 3435, 285},  {"lblCaption", 90, 2430, 780, 210},
    {"txtCaption", 75, 2655, 3435, 285},  {"butNew", 75, 3075, 855, 330},
    {"butDelete", 930, 3075, 870, 330},   {"butSave", 1800, 3075, 864, 336},
    {"butSaveAs", 2670, 3075, 855, 330},
    // Beyond the original controls.
    {"butExtraFlags", 2745, 1875, 780, 240}, {"lblPromptLimit", 975, 1890, 1755, 210},
};

// The pixel rectangle of a control in the layout; empty for an unknown name.
constexpr QRect MainWindowPlace(std::string_view name) { return PlaceIn(kMainWindowLayout, name); }

}  // namespace alertwell
