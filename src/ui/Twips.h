#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace alertwell {

// Window geometry is designed in twips; 15 twips are one device-independent
// pixel at 96 dpi, and Qt's high-DPI scaling does the rest. The one layout
// helper of the program's windows.
inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                    : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int ToTwips(int pixels) { return pixels * kTwipsPerPixel; }
constexpr QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}
// Pixels for twips stretched by `scale` (a wider desktop font).
inline int ScaledPx(int twips, double scale) {
  return Px(static_cast<int>(std::lround(twips * scale)));
}

// A control of a window: its object name and its place, in twips. A window's
// layout is a table of these, the one place that states it.
struct ControlPlace {
  std::string_view name;
  int left, top, width, height;
};

// The pixel rectangle of the control `name` in `layout`; empty for an unknown name.
template <std::size_t N>
constexpr QRect PlaceIn(const ControlPlace (&layout)[N], std::string_view name) {
  for (const ControlPlace& c : layout) {
    if (c.name == name) return TwipsRect(c.left, c.top, c.width, c.height);
  }
  return QRect();
}

// Names a control and puts it at its designed place, in pixels.
inline void PlaceNamed(QWidget* control, const char* name, const QRect& place) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
}

// A caption taller than its designed place grows about its middle, never
// above the top of its parent.
inline QRect GrownAboutMiddle(QRect place, int neededHeight) {
  if (neededHeight <= place.height()) return place;
  const int grow = neededHeight - place.height();
  place.adjust(0, -(grow / 2), 0, grow - grow / 2);
  if (place.top() < 0) place.moveTop(0);
  return place;
}

}  // namespace alertwell
