#include "app/jpeg_scans.h"

#include <cstddef>

namespace yz {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

unsigned char At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Markers that stand alone, without a length field.
bool HasNoLength(unsigned char marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The position of the next marker after entropy-coded data starting at `i`:
// a 0xFF followed by a byte that is neither a stuffed zero nor a restart.
std::size_t SkipScanData(std::string_view s, std::size_t i) {
  for (; i + 1 < s.size(); ++i) {
    if (At(s, i) != kMarker) continue;
    const unsigned char next = At(s, i + 1);
    if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != kMarker) return i;
  }
  return s.size();
}

}  // namespace

int CountJpegScans(std::string_view s, int stopAfter) {
  if (s.size() < 4 || At(s, 0) != kMarker || At(s, 1) != kStartOfImage) return 0;
  int scans = 0;
  std::size_t i = 2;
  while (i + 1 < s.size() && scans <= stopAfter) {
    if (At(s, i) != kMarker) {  // garbage between segments: look for the next marker
      ++i;
      continue;
    }
    const unsigned char marker = At(s, i + 1);
    if (marker == kMarker) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == kEndOfImage) break;
    if (HasNoLength(marker)) continue;
    if (i + 1 >= s.size()) break;
    const std::size_t length = (std::size_t{At(s, i)} << 8) | At(s, i + 1);
    if (length < 2) break;
    i += length;
    if (marker == kStartOfScan) {
      ++scans;
      i = SkipScanData(s, i);
    }
  }
  return scans;
}

}  // namespace yz
