#pragma once
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <utility>

namespace alertwell {

// A picture drawn from its SVG at build time, read as the PNG it is: a reader
// left to guess the format would load every image plugin to ask it, the SVG
// one among them.
inline QPixmap DrawnPixmap(const QString& file, qreal density = 1.0) {
  QImageReader reader(file, "png");
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  image.setDevicePixelRatio(density);
  return QPixmap::fromImage(std::move(image));
}

// The program's icon, in every size drawn.
inline QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 32, 48, 64, 128}) {
    icon.addPixmap(DrawnPixmap(QStringLiteral(":/alertwell/icon/%1.png").arg(side)));
  }
  return icon;
}

// One of the main window's pictures, with its drawing for dense screens.
inline QIcon WindowPicture(const char* name) {
  const QString base = QStringLiteral(":/alertwell/pictures/") + QString::fromLatin1(name);
  QIcon icon;
  icon.addPixmap(DrawnPixmap(base + QStringLiteral(".png")));
  icon.addPixmap(DrawnPixmap(base + QStringLiteral("@2x.png"), 2.0));
  return icon;
}

}  // namespace alertwell
