// svg2png: renders an SVG file into a PNG of the given size (SIDE for a
// square, WIDTHxHEIGHT otherwise), so the icon PNGs are always made from the
// one drawing in resources/. With --pixels it writes the pixels that PNG
// decodes to instead, as the program keeps its pictures
// (src/ui/DrawnPixels.h); with --ico a Windows icon holding a PNG of each
// side in a comma-separated list.
//   svg2png [--pixels] INPUT.svg SIZE OUTPUT
//   svg2png --ico INPUT.svg SIDE,SIDE,... OUTPUT.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

std::optional<int> Side(const QByteArray& text) {
  bool ok = false;
  const int side = text.toInt(&ok);
  if (!ok || side < 1 || side > 4096) return std::nullopt;
  return side;
}

// SIDE or WIDTHxHEIGHT.
std::optional<QSize> ParseSize(const QByteArray& text) {
  const QList<QByteArray> parts = text.split('x');
  const auto width = Side(parts.front());
  const auto height = parts.size() == 2 ? Side(parts.back()) : width;
  if (parts.size() > 2 || !width || !height) return std::nullopt;
  return QSize(*width, *height);
}

QByteArray PngOf(QSvgRenderer& renderer, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return png;
}

// An icon file of PNG images (read by Windows since Vista): a directory of
// 16-byte entries, then the images.
QByteArray IcoOf(const QList<QPair<int, QByteArray>>& pngs) {
  QByteArray ico;
  auto put16 = [&ico](quint16 v) { ico.append(char(v & 0xff)).append(char(v >> 8)); };
  auto put32 = [&](quint32 v) {
    put16(quint16(v & 0xffff));
    put16(quint16(v >> 16));
  };
  put16(0);
  put16(1);  // an icon
  put16(quint16(pngs.size()));
  quint32 offset = 6 + 16 * quint32(pngs.size());
  for (const auto& [side, png] : pngs) {
    const char dimension = side >= 256 ? char(0) : char(side);  // 0 stands for 256
    ico.append(dimension).append(dimension).append(char(0)).append(char(0));
    put16(1);   // colour planes
    put16(32);  // bits per pixel
    put32(quint32(png.size()));
    put32(offset);
    offset += quint32(png.size());
  }
  for (const auto& entry : pngs) ico.append(entry.second);
  return ico;
}

bool WriteFile(const QByteArray& bytes, const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const bool pixels = argc == 5 && std::strcmp(argv[1], "--pixels") == 0;
  const bool ico = argc == 5 && std::strcmp(argv[1], "--ico") == 0;
  if (pixels || ico) {
    --argc;
    ++argv;
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: svg2png [--pixels] INPUT.svg SIZE OUTPUT\n"
                 "       svg2png --ico INPUT.svg SIDE,SIDE,... OUTPUT.ico\n");
    return 2;
  }
  QList<QSize> sizes;
  for (const QByteArray& item : QByteArray(argv[2]).split(ico ? ',' : '\0')) {
    const auto size = ParseSize(item);
    // An icon's images are square.
    if (!size || (ico && size->width() != size->height())) {
      std::fprintf(stderr, "svg2png: a size is a whole number from 1 to 4096%s, not '%s'\n",
                   ico ? "" : " or WIDTHxHEIGHT", item.constData());
      return 2;
    }
    sizes.append(*size);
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
  QList<QPair<int, QByteArray>> pngs;
  for (const QSize& size : sizes) pngs.append({size.width(), PngOf(renderer, size)});
  bool written =
      std::all_of(pngs.cbegin(), pngs.cend(), [](const auto& e) { return !e.second.isEmpty(); });
  if (ico) {
    written = written && WriteFile(IcoOf(pngs), argv[3]);
  } else if (pixels) {
    written = written && WritePixels(pngs.front().second, argv[3]);
  } else {
    written = written && WriteFile(pngs.front().second, argv[3]);
  }
  if (!written) {
    std::fprintf(stderr, "svg2png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
