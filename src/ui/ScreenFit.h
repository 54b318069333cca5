#pragma once
#include <QPoint>
#include <QRect>

class QWidget;

namespace alertwell {

// The top-left corner that keeps `frame` inside `area`: moved left and up as
// far as it sticks out, but never past the area's left or top edge (a frame
// larger than the area keeps its title bar and left edge on it).
QPoint CornerInside(const QRect& frame, const QRect& area);

// The usable part (without panels) of the screen that shows most of
// `window`, or of the primary screen.
QRect UsableScreenArea(const QWidget& window);

// Moves `window` by CornerInside when it sticks out of its screen.
void KeepOnScreen(QWidget& window);

}  // namespace alertwell
