// The window's picture decode step on any bytes: the format and header
// checks, then the bounded decode; nothing may crash, leak or run past its
// budget.
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "app/picture_decoding.h"
#include "app/picture_headers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QImageReader::supportedImageFormats();  // loads the image plugins once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const yz::Bytes bytes(reinterpret_cast<const char*>(data), size);
  yz::LargestPictureExtent(bytes, yz::SniffPictureFormat(bytes));
  yz::DecodeLimits limits;
  limits.budget = std::chrono::milliseconds(200);
  yz::DecodePicture(bytes, QSize(90, 120), limits);
  return 0;
}
