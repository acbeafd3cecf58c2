// Pictures from bytes that came off the network: decoded with a bounded
// amount of memory and work, never throwing; what is no picture stays a null
// image.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <chrono>
#include <functional>

#include "text/text.h"

namespace yz {

// Largest picture decoded, in pixels; a larger one (a decompression bomb) is
// refused before any pixel is allocated.
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;
// WebP is decoded in one call of its library, where no budget check can run:
// its largest picture is one that decodes well inside the budget (under a
// tenth of a second at this size, against half a second at the general cap).
inline constexpr qint64 kMaxWebPPixels = 2048LL * 2048LL;

// The work one decode may do.
struct DecodeLimits {
  // More scans than this and a JPEG is refused unread: each scan is a pass
  // over every coefficient of the picture.
  int maxJpegScans = 500;
  // Processor time of the decoding thread; a decode that runs past it gives
  // no picture. A poster takes a few milliseconds at the size it is shown, a
  // progressive picture of the largest size allowed about a hundred.
  std::chrono::milliseconds budget{500};
  // When set and true, decoding stops at its next read and gives no picture.
  std::function<bool()> cancelled;
};

// The first frame of `bytes`, stretched to `scaledTo` when it is valid; a
// null image when the bytes are no picture, too large, or cost more than
// `limits` allow. Only JPEG, PNG, GIF and WebP are decoded, told apart by
// their signatures; bytes of any other format reach no decoder.
QImage DecodePicture(const Bytes& bytes, QSize scaledTo = QSize(), const DecodeLimits& limits = {});

// Processor time the calling thread has used.
std::chrono::nanoseconds ThreadCpuTime();

// `image` laid over `background`: transparent areas take its colour.
QImage OverBackground(QImage image, const QColor& background);

// A neutral picture for rows whose poster is missing or undecodable.
QPixmap PlaceholderPicture(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace yz
