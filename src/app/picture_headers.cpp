#include "app/picture_headers.h"

#include <algorithm>
#include <cstddef>

namespace yz {
namespace {

using Extent = std::optional<PictureExtent>;

unsigned At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
std::uint32_t Be16(std::string_view s, std::size_t i) { return At(s, i) << 8 | At(s, i + 1); }
std::uint32_t Le16(std::string_view s, std::size_t i) { return At(s, i) | At(s, i + 1) << 8; }
std::uint32_t Le24(std::string_view s, std::size_t i) { return Le16(s, i) | At(s, i + 2) << 16; }
std::uint32_t Le32(std::string_view s, std::size_t i) { return Le24(s, i) | At(s, i + 3) << 24; }
std::uint32_t Be32(std::string_view s, std::size_t i) { return Be16(s, i) << 16 | Be16(s, i + 2); }

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

void Widen(Extent& e, std::int64_t width, std::int64_t height) {
  if (!e) e = PictureExtent{};
  e->width = std::max(e->width, width);
  e->height = std::max(e->height, height);
}

Extent NonEmpty(Extent e) {
  if (e && (e->width <= 0 || e->height <= 0)) return std::nullopt;
  return e;
}

// Start-of-frame markers: C0 to CF but for the table and arithmetic-coding
// markers that share the range.
bool IsStartOfFrame(unsigned marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Every frame header before the first scan; the decoder reads no further
// before it allocates.
Extent JpegExtent(std::string_view s) {
  Extent e;
  std::size_t i = 2;
  while (i + 3 < s.size()) {
    if (At(s, i) != 0xFF) {  // garbage between segments, which decoders skip too
      ++i;
      continue;
    }
    const unsigned marker = At(s, i + 1);
    if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      ++i;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
    const std::size_t length = Be16(s, i + 2);
    if (length < 2) break;
    if (IsStartOfFrame(marker)) {
      if (i + 9 > s.size() || length < 7) break;
      Widen(e, Be16(s, i + 7), Be16(s, i + 5));
    }
    i += 2 + length;
  }
  return NonEmpty(e);
}

// The header must be the first chunk.
Extent PngExtent(std::string_view s) {
  if (s.size() < 24 || s.substr(12, 4) != "IHDR") return std::nullopt;
  return NonEmpty(PictureExtent{Be32(s, 16), Be32(s, 20)});
}

// Skips the sub-blocks starting at `i`; the position after their terminator,
// or npos when they run past the end.
std::size_t SkipGifSubBlocks(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    const std::size_t n = At(s, i);
    if (n == 0) return i + 1;
    i += 1 + n;
  }
  return std::string_view::npos;
}

std::size_t ColourTableBytes(unsigned flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

// The logical screen and every image placed on it, as far as the bytes go.
Extent GifExtent(std::string_view s) {
  if (s.size() < 13) return std::nullopt;
  Extent e = PictureExtent{Le16(s, 6), Le16(s, 8)};
  std::size_t i = 13 + ColourTableBytes(At(s, 10));
  while (i < s.size()) {
    const unsigned block = At(s, i);
    if (block == 0x2C) {  // image descriptor
      if (i + 10 > s.size()) break;
      Widen(e, std::int64_t{Le16(s, i + 1)} + Le16(s, i + 5), std::int64_t{Le16(s, i + 3)} + Le16(s, i + 7));
      i += 10 + ColourTableBytes(At(s, i + 9)) + 1;  // and the code size
      i = SkipGifSubBlocks(s, i);
    } else if (block == 0x21) {  // extension: label, then sub-blocks
      i = SkipGifSubBlocks(s, i + 2);
    } else {
      break;  // trailer or garbage
    }
  }
  return NonEmpty(e);
}

// The size a VP8 or VP8L bitstream gives; nullopt when it is cut short.
Extent WebPBitstreamExtent(std::string_view fourcc, std::string_view data) {
  if (fourcc == "VP8 ") {
    if (data.size() < 10 || data.substr(3, 3) != "\x9D\x01\x2A") return std::nullopt;
    return PictureExtent{Le16(data, 6) & 0x3FFF, Le16(data, 8) & 0x3FFF};
  }
  if (fourcc == "VP8L") {
    if (data.size() < 5 || At(data, 0) != 0x2F) return std::nullopt;
    const std::uint32_t bits = Le32(data, 1);
    return PictureExtent{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  return PictureExtent{};  // alpha, colour profile, metadata: no size
}

// Widens `e` by the chunks of `s` from `i` on, placed at (x, y) (an
// animation frame's offset); false when a chunk the decoder needs is cut short.
bool WidenWebPChunks(std::string_view s, std::size_t i, Extent& e, std::int64_t x, std::int64_t y,
                     int depth) {
  bool sized = false;
  while (i + 8 <= s.size()) {
    const std::string_view fourcc = s.substr(i, 4);
    const std::size_t length = Le32(s, i + 4);
    const std::string_view data = s.substr(i + 8, std::min<std::size_t>(length, s.size() - i - 8));
    if (fourcc == "VP8X") {
      if (data.size() < 10) return false;
      Widen(e, std::int64_t{Le24(data, 4)} + 1, std::int64_t{Le24(data, 7)} + 1);
      sized = true;
    } else if (fourcc == "ANMF" && depth == 0) {
      if (data.size() < 16) return false;
      const std::int64_t fx = x + 2 * std::int64_t{Le24(data, 0)}, fy = y + 2 * std::int64_t{Le24(data, 3)};
      Widen(e, fx + Le24(data, 6) + 1, fy + Le24(data, 9) + 1);
      if (!WidenWebPChunks(data, 16, e, fx, fy, depth + 1)) return false;
      sized = true;
    } else {
      const Extent inner = WebPBitstreamExtent(fourcc, data);
      if (!inner) return false;
      if (inner->width > 0) {
        Widen(e, x + inner->width, y + inner->height);
        sized = true;
      }
    }
    i += 8 + length + (length & 1);
  }
  return sized || depth > 0;
}

Extent WebPExtent(std::string_view s) {
  Extent e;
  if (!WidenWebPChunks(s, 12, e, 0, 0, 0)) return std::nullopt;
  return NonEmpty(e);
}

}  // namespace

PictureFormat SniffPictureFormat(std::string_view s) {
  if (StartsWith(s, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (StartsWith(s, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  if (StartsWith(s, "GIF87a") || StartsWith(s, "GIF89a")) return PictureFormat::Gif;
  if (s.size() >= 12 && StartsWith(s, "RIFF") && s.substr(8, 4) == "WEBP") return PictureFormat::WebP;
  return PictureFormat::None;
}

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Png: return "png";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::WebP: return "webp";
    case PictureFormat::None: break;
  }
  return "";
}

std::optional<PictureExtent> LargestPictureExtent(std::string_view bytes, PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return JpegExtent(bytes);
    case PictureFormat::Png: return PngExtent(bytes);
    case PictureFormat::Gif: return GifExtent(bytes);
    case PictureFormat::WebP: return WebPExtent(bytes);
    case PictureFormat::None: break;
  }
  return std::nullopt;
}

std::string PngPixelChunks(std::string_view png) {
  constexpr std::size_t kSignature = 8, kFraming = 12;  // length, type, CRC
  constexpr std::string_view kKept[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
  std::string kept(png.substr(0, kSignature));
  for (std::size_t at = kSignature; at + kFraming <= png.size();) {
    const std::size_t length = Be32(png, at);
    if (length > png.size() - at - kFraming) break;
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view whole = png.substr(at, kFraming + length);
    at += whole.size();
    if (std::find(std::begin(kKept), std::end(kKept), type) != std::end(kKept)) kept += whole;
    if (type == "IEND") break;
  }
  return kept;
}

}  // namespace yz
