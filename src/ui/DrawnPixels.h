#pragma once
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace alertwell {

// A drawn picture as the program keeps it: the pixels its PNG decodes to,
// after a header of four 32-bit numbers in the build's byte order (width,
// height, QImage format, bytes per line). Making a pixmap of them is a copy,
// where reading the PNG would inflate and unfilter it at every start.
struct DrawnPixelsHeader {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t format;
  std::uint32_t bytesPerLine;
};

inline QByteArray DrawnPixelsOf(const QImage& image) {
  const DrawnPixelsHeader header{static_cast<std::uint32_t>(image.width()),
                                 static_cast<std::uint32_t>(image.height()),
                                 static_cast<std::uint32_t>(image.format()),
                                 static_cast<std::uint32_t>(image.bytesPerLine())};
  QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(image.constBits()),
               static_cast<qsizetype>(image.sizeInBytes()));
  return bytes;
}

// The image the bytes hold; a null image for anything else.
inline QImage ImageOfDrawnPixels(const QByteArray& bytes) {
  DrawnPixelsHeader header{};
  if (bytes.size() < static_cast<qsizetype>(sizeof header)) return {};
  std::memcpy(&header, bytes.constData(), sizeof header);
  const auto size = static_cast<qsizetype>(header.bytesPerLine) * header.height;
  if (header.format == QImage::Format_Invalid || header.format >= QImage::NImageFormats ||
      bytes.size() != static_cast<qsizetype>(sizeof header) + size) {
    return {};
  }
  QImage image(static_cast<int>(header.width), static_cast<int>(header.height),
               static_cast<QImage::Format>(header.format));
  if (image.isNull() || image.bytesPerLine() != static_cast<qsizetype>(header.bytesPerLine)) {
    return {};
  }
  std::memcpy(image.bits(), bytes.constData() + sizeof header, static_cast<std::size_t>(size));
  return image;
}

}  // namespace alertwell
