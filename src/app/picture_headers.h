// What a picture's bytes say about themselves before any decoder sees them:
// the format, recognised by its signature, and the largest size any of its
// headers gives (a container's outer size and the sizes of the images
// inside it can differ, and a decoder may allocate either).
#pragma once

#include <cstdint>
#include <optional>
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
  std::int64_t Pixels() const { return width * height; }
};

// The largest width and height named by any header of `bytes` (the frame of
// a JPEG, the header of a PNG, the screen and every image of a GIF, the
// canvas and every frame of a WebP); nullopt when a header the decoder
// needs is missing, cut short or names an empty picture.
std::optional<PictureExtent> LargestPictureExtent(std::string_view bytes, PictureFormat format);

}  // namespace yz
