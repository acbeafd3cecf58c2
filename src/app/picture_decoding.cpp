#include "app/picture_decoding.h"

#include <QIODevice>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "app/jpeg_scans.h"
#include "app/picture_headers.h"

namespace yz {

std::chrono::nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

namespace {

// The picture's bytes as a device that stops giving data once the decoding
// thread has used up its budget or the decode is cancelled. Decoders read as
// they go, so a decode that would run long ends at its next read. The JPEG
// reader takes whatever a read gives, so its reads are kept small to bring
// the checks close together; other readers expect every read filled.
class BudgetedBytes : public QIODevice {
 public:
  BudgetedBytes(std::string_view bytes, const DecodeLimits& limits, qint64 largestRead)
      : bytes_(bytes),
        limits_(limits),
        deadline_(ThreadCpuTime() + limits.budget),
        largestRead_(largestRead) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool Stopped() const { return stopped_; }
  qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (!stopped_) {
      stopped_ = ThreadCpuTime() > deadline_ || (limits_.cancelled && limits_.cancelled());
    }
    if (stopped_) return -1;
    const qint64 at = pos();
    const qint64 n = std::clamp<qint64>(size() - at, 0, std::min(maxSize, largestRead_));
    if (n > 0) std::memcpy(data, bytes_.data() + at, static_cast<std::size_t>(n));
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::string_view bytes_;
  const DecodeLimits& limits_;
  std::chrono::nanoseconds deadline_;
  qint64 largestRead_;
  bool stopped_ = false;
};

// About ten of the smallest scans a JPEG can hold.
constexpr qint64 kLargestJpegRead = 256;

qint64 MaxPixels(PictureFormat format) {
  return format == PictureFormat::WebP ? kMaxWebPPixels : kMaxPicturePixels;
}

// The size the decoder itself reads is no larger than the headers promised
// (an orientation tag may swap width and height).
bool WithinHeaders(QSize size, const PictureExtent& headers) {
  const qint64 longest = std::max(headers.width, headers.height);
  return size.isValid() && size.width() <= longest && size.height() <= longest &&
         qint64(size.width()) * size.height() <= headers.Pixels();
}

// The pixels of `image` alone: no text, colour profile or other metadata a
// decoder kept with them, which would stay with every copy.
QImage PixelsOnly(const QImage& image) {
  if (image.textKeys().isEmpty()) return image;
  QImage pixels(image.size(), image.format());
  if (pixels.isNull()) return {};
  pixels.setColorTable(image.colorTable());
  const qsizetype row = std::min(pixels.bytesPerLine(), image.bytesPerLine());
  for (int y = 0; y < image.height(); ++y) std::memcpy(pixels.scanLine(y), image.constScanLine(y), row);
  return pixels;
}

}  // namespace

QImage DecodePicture(const Bytes& whole, QSize scaledTo, const DecodeLimits& limits) {
  const PictureFormat format = SniffPictureFormat(whole);
  if (format == PictureFormat::None) return {};
  const std::optional<PictureExtent> headers = LargestPictureExtent(whole, format);
  if (!headers || headers->Pixels() > MaxPixels(format)) return {};
  // A PNG's text and profile chunks are never inflated at all.
  const Bytes pngPixels = format == PictureFormat::Png ? PngPixelChunks(whole) : Bytes();
  const Bytes& bytes = format == PictureFormat::Png ? pngPixels : whole;
  const bool jpeg = format == PictureFormat::Jpeg;
  if (jpeg && CountJpegScans(bytes, limits.maxJpegScans) > limits.maxJpegScans) return {};
  BudgetedBytes device(bytes, limits, jpeg ? kLargestJpegRead : std::numeric_limits<qint64>::max());
  QImageReader reader(&device, PictureFormatName(format));
  reader.setAutoDetectImageFormat(false);  // that format's decoder or none
  reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)));
  if (!WithinHeaders(reader.size(), *headers)) return {};
  if (scaledTo.isValid() && !scaledTo.isEmpty()) reader.setScaledSize(scaledTo);
  QImage image = reader.read();
  if (image.isNull() || device.Stopped()) return {};
  if (scaledTo.isValid() && !scaledTo.isEmpty() && image.size() != scaledTo) {
    image = image.scaled(scaledTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return PixelsOnly(image);
}

QImage OverBackground(QImage image, const QColor& background) {
  if (image.isNull() || !image.hasAlphaChannel()) return image;
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.setDevicePixelRatio(image.devicePixelRatio());
  flat.fill(background);
  QPainter p(&flat);
  p.drawImage(QPoint(0, 0), image);
  p.end();
  return flat;
}

QPixmap PlaceholderPicture(QSize size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(0x3A, 0x3D, 0x46));
  fill.setColorAt(1, QColor(0x30, 0x32, 0x3A));
  p.setPen(QPen(QColor(0x4A, 0x4D, 0x57), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 3, 3);
  // A film frame: a rounded rectangle with a play triangle.
  qreal w = size.width() * 0.44, h = w * 0.72;
  QRectF frame(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
  p.setPen(QPen(QColor(0x5C, 0x60, 0x6B), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame, 3, 3);
  QPainterPath play;
  qreal t = h * 0.36;
  play.moveTo(frame.center().x() - t * 0.45, frame.center().y() - t / 2);
  play.lineTo(frame.center().x() + t * 0.55, frame.center().y());
  play.lineTo(frame.center().x() - t * 0.45, frame.center().y() + t / 2);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x5C, 0x60, 0x6B));
  p.drawPath(play);
  return pixmap;
}

}  // namespace yz
