// Counts the scans of a JPEG stream by walking its markers, without decoding:
// a progressive picture with thousands of scans costs a full pass over every
// coefficient per scan, so such a picture is refused before it is decoded.
#pragma once

#include <string_view>

namespace yz {

// The number of start-of-scan markers in `jpeg`, counting stops once it
// passes `stopAfter`; 0 when the bytes do not start as a JPEG stream.
int CountJpegScans(std::string_view jpeg, int stopAfter);

}  // namespace yz
