#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace alertwell {

// Window geometry is designed in twips; 15 twips are one device-independent
// pixel at 96 dpi, and Qt's high-DPI scaling does the rest.
inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                    : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int ToTwips(int pixels) { return pixels * kTwipsPerPixel; }
constexpr QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace alertwell
