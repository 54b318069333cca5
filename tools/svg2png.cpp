// svg2png: renders an SVG file into a square PNG of the given size, so the
// icon PNGs are always made from the one drawing in resources/. With
// --pixels it writes the pixels that PNG decodes to instead, as the program
// keeps its pictures (src/ui/DrawnPixels.h).
//   svg2png [--pixels] INPUT.svg SIZE OUTPUT
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/DrawnPixels.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// A build has no session: Qt's warnings about that (the runtime folder) are
// noise in every build log. What the SVG reader says is kept.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool uncategorised = context.category == nullptr || std::strcmp(context.category, "default") == 0;
  if (type == QtWarningMsg && uncategorised) return;
  qtHandler(type, context, message);
}

// The pixels `png` decodes to, as the program once read its PNGs.
bool WritePixels(const QByteArray& png, const char* path) {
  QBuffer buffer;
  buffer.setData(png);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  const QImage decoded = reader.read();
  QFile file(QString::fromLocal8Bit(path));
  return !decoded.isNull() && file.open(QIODevice::WriteOnly) &&
         file.write(alertwell::DrawnPixelsOf(decoded)) >= 0 && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const bool pixels = argc == 5 && std::strcmp(argv[1], "--pixels") == 0;
  if (pixels) {
    --argc;
    ++argv;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: svg2png [--pixels] INPUT.svg SIZE OUTPUT\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "svg2png: the size must be a whole number from 1 to 4096, not '%s'\n", argv[2]);
    return 2;
  }

  // No display at build time: text in a drawing still needs the font
  // machinery of a GUI application, which the offscreen platform gives.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietHandler);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "svg2png: cannot read the drawing %s\n", argv[1]);
    return 1;
  }
  const int side = static_cast<int>(size);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
  }
  if (pixels) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") ||
        !WritePixels(png, argv[3])) {
      std::fprintf(stderr, "svg2png: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "svg2png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
