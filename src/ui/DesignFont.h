#pragma once
#include <QFont>
#include <QFontDatabase>
#include <Qt>

namespace alertwell {

// The windows were designed in an 8.25 pt sans-serif; the desktop's own UI
// font at that size stands in for it.
inline QFont DesignFont(bool bold = false) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(8.25);
  font.setBold(bold);
  return font;
}

// A dialog with a fixed border: a title and a close button, nothing to
// minimize, maximize or resize.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

}  // namespace alertwell
