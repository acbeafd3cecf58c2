// What a picture's bytes say about themselves before any decoder sees them:
// the format, recognised by its signature, and the largest size any of its
// headers gives (a container's outer size and the sizes of the images
// inside it can differ, and a decoder may allocate either).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace yz {

// The formats a poster may have; every other one is no picture.
enum class PictureFormat { None, Jpeg, Png, Gif, WebP };

PictureFormat SniffPictureFormat(std::string_view bytes);

// The name the image readers know `format` by ("jpeg", ...); "" for None.
const char* PictureFormatName(PictureFormat format);

struct PictureExtent {
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Saturates: a header may name sizes whose product passes 64 bits.
  std::int64_t Pixels() const {
    std::int64_t pixels = 0;
    if (__builtin_mul_overflow(width, height, &pixels)) return std::numeric_limits<std::int64_t>::max();
    return pixels;
  }
};

// The largest width and height named by any header of `bytes` (the frame of
// a JPEG, the header of a PNG, the screen and every image of a GIF, the
// canvas and every frame of a WebP); nullopt when a header the decoder
// needs is missing, cut short or names an empty picture.
std::optional<PictureExtent> LargestPictureExtent(std::string_view bytes, PictureFormat format);

// A PNG's bytes with only the chunks that make its pixels: the header,
// palette, transparency, colour rules and image data. Text (which zTXt and
// iTXt keep compressed: a few kilobytes may inflate to megabytes), colour
// profiles (compressed too), animation and every other chunk are left out,
// and so is whatever follows a chunk that runs past the end.
std::string PngPixelChunks(std::string_view png);

}  // namespace yz
