#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <utility>

#include "ui/DrawnPixels.h"

namespace alertwell {

// A picture drawn from its SVG at build time, kept as the pixels of its PNG
// (DrawnPixels.h): no image reader, no PNG library, nothing to inflate.
inline QPixmap DrawnPixmap(const QString& file, qreal density = 1.0) {
  QImage image = ImageOfDrawnPixels(QResource(file).uncompressedData());
  image.setDevicePixelRatio(density);
  return QPixmap::fromImage(std::move(image));
}

// The program's icon, in every size drawn.
inline QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 32, 48, 64, 128}) {
    icon.addPixmap(DrawnPixmap(QStringLiteral(":/alertwell/icon/%1.pixels").arg(side)));
  }
  return icon;
}

// A picture with its drawing for dense screens.
inline QIcon DrawnPicture(const QString& base) {
  QIcon icon;
  icon.addPixmap(DrawnPixmap(base + QStringLiteral(".pixels")));
  icon.addPixmap(DrawnPixmap(base + QStringLiteral("@2x.pixels"), 2.0));
  return icon;
}

// One of the main window's pictures.
inline QIcon WindowPicture(const char* name) {
  return DrawnPicture(QStringLiteral(":/alertwell/pictures/") + QString::fromLatin1(name));
}

// One of the dialogs' pictures (the configuration's logo, the header
// editor's buttons).
inline QIcon DialogPicture(const char* name) {
  return DrawnPicture(QStringLiteral(":/alertwell/config/") + QString::fromLatin1(name));
}

}  // namespace alertwell
