// Picture files made in the test: solid colours in any format Qt writes, and
// progressive JPEGs whose last scan repeats, which cost a pass over every
// coefficient per repeat to decode.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include "text/text.h"

namespace yz::testing {

inline Bytes Encoded(const QImage& image, const char* format, bool progressive = false) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(progressive);
  writer.write(image);
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

inline Bytes Solid(QColor colour, const char* format = "PNG", QSize size = QSize(60, 80)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return Encoded(image, format);
}

inline Bytes ProgressiveJpeg(QSize size, QColor colour = Qt::green) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return Encoded(image, "JPEG", true);
}

// `jpeg` with its last scan (from its start-of-scan marker to the end of the
// image) written `times` more times.
inline Bytes WithLastScanRepeated(const Bytes& jpeg, int times) {
  const std::size_t last = jpeg.rfind("\xFF\xDA");
  const std::size_t end = jpeg.size() - 2;  // the end-of-image marker
  const Bytes scan = jpeg.substr(last, end - last);
  Bytes out = jpeg.substr(0, end);
  out.reserve(out.size() + scan.size() * times + 2);
  for (int i = 0; i < times; ++i) out += scan;
  return out + "\xFF\xD9";
}

inline int Occurrences(const Bytes& bytes, const Bytes& what) {
  int n = 0;
  for (std::size_t at = bytes.find(what); at != Bytes::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

}  // namespace yz::testing
