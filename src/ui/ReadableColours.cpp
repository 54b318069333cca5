#include "ui/ReadableColours.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace alertwell {
namespace {

double Channel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

QColor WithLightness(const QColor& c, double lightness) {
  return QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), static_cast<float>(lightness),
                          c.alphaF());
}

// Below this a stroke of a picture is lost on its face; a stroke made
// readable aims higher, since styles draw the face lighter or darker than
// the palette's button colour.
constexpr double kPictureContrast = 3.0;
constexpr double kPictureAim = 6.0;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkFace(const QColor& background) {
  return ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio) {
  if (ContrastRatio(wanted, background) >= ratio) return wanted;
  const bool lighter = IsDarkFace(background);
  const double start = wanted.toHsl().lightnessF();
  for (int step = 1; step <= 100; ++step) {
    const double lightness = std::clamp(start + (lighter ? step : -step) / 100.0, 0.0, 1.0);
    const QColor tried = WithLightness(wanted, lightness);
    if (ContrastRatio(tried, background) >= ratio) return tried;
  }
  return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QImage PictureOnFace(const QImage& picture, const QColor& background) {
  if (!IsDarkFace(background) || picture.isNull()) return picture;
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  // A picture has few colours; anti-aliased edges differ only in alpha.
  QHash<QRgb, QRgb> done;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      if (qAlpha(pixel) == 0) continue;
      const QRgb opaque = pixel | 0xff000000u;
      auto found = done.constFind(opaque);
      if (found == done.constEnd()) {
        const QColor colour = QColor::fromRgb(opaque);
        QRgb chosen = opaque;
        if (ContrastRatio(colour, background) < kPictureContrast) {
          chosen = ReadableOn(colour, background, kPictureAim).rgb();
        }
        found = done.insert(opaque, chosen);
      }
      line[x] = (*found & 0x00ffffffu) | (pixel & 0xff000000u);
    }
  }
  if (image.format() != picture.format()) image = image.convertToFormat(picture.format());
  image.setDevicePixelRatio(picture.devicePixelRatio());
  return image;
}

}  // namespace alertwell
