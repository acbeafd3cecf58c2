// Posters in formats no poster may have reach no decoder: a container that
// hides an image far larger than its outer header (an MNG whose image says
// 32768 x 32768, a PNG inside an ICO), or a cheap-looking file whose decode
// costs seconds (a TIFF strip holding a progressive JPEG with 99 scans),
// ends as the placeholder at once; the window survives them. A PNG keeps
// nothing but its pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QIcon>
#include <QImageWriter>

#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "app/list_view.h"
#include "app/picture_decoding.h"
#include "app/picture_headers.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

using namespace std::chrono_literals;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const kHostileFixtures[] = {"inner-32768.mng", "progressive-jpeg-strip.tif", "inner-png-4096.ico"};

Bytes Fixture(const char* name) { return ReadFile(std::string(HOSTILE_PICTURES "/") + name); }

Bytes Written(const char* format) {
  QImage image(QSize(60, 80), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

std::string Ms(std::chrono::nanoseconds t) {
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(t).count() / 1000.0) + " ms";
}

TEST(HostilePictures, OtherFormatsReachNoDecoder) {
  std::vector<std::pair<std::string, Bytes>> cases;
  for (const char* name : kHostileFixtures) cases.emplace_back(name, Fixture(name));
  for (const char* format : {"bmp", "tiff", "ico", "xpm", "ppm", "pbm", "pgm", "xbm", "wbmp", "icns"}) {
    cases.emplace_back(format, Written(format));
  }
  // Uncompressed true colour, 60 x 80: a format with no signature at all.
  cases.emplace_back("tga", Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\x3C\0\x50\0\x18\0", 18) + Bytes(60 * 80 * 3, '\x7F'));
  cases.emplace_back("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='120'/>");
  cases.emplace_back("JNG signature", Bytes("\x8BJNG\r\n\x1A\n", 8) + Fixture("inner-32768.mng").substr(8));
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    const auto start = ThreadCpuTime();
    EXPECT_TRUE(DecodePicture(bytes, QSize(90, 120)).isNull());
    EXPECT_TRUE(DecodePicture(bytes).isNull());
    const auto took = ThreadCpuTime() - start;
    EXPECT_LT(took, 20ms);  // nothing but the signature was read
    RecordProperty(name + "_cpu", Ms(took));
  }
  // The same pictures in the four poster formats do decode.
  for (const char* poster : {"p01.jpg", "p02.png", "p03.gif", "p04.webp"}) {
    EXPECT_EQ(DecodePicture(ReadFile(std::string(SAMPLE_PAGES "/img/") + poster), QSize(90, 120)).size(),
              QSize(90, 120))
        << poster;
  }
}

// A poster's PNG text chunks are never inflated nor kept with its pixels
// (each shown copy would hold them); sizes whose product passes 64 bits
// are refused, not wrapped.
TEST(HostilePictures, PngKeepsOnlyItsPixels) {
  const Bytes bomb = Fixture("ztxt-7.9mb.png");
  ASSERT_LT(bomb.size(), 10000u);
  const auto start = ThreadCpuTime();
  const QImage image = DecodePicture(bomb, QSize(90, 120));
  const auto took = ThreadCpuTime() - start;
  EXPECT_EQ(image.size(), QSize(90, 120));
  EXPECT_TRUE(image.textKeys().isEmpty()) << image.text().size() << " characters of text kept";
  RecordProperty("ztxt_cpu", Ms(took));  // the 7.9 MB are never inflated

  const Bytes huge = Fixture("huge-header.png");
  const std::optional<PictureExtent> extent = LargestPictureExtent(huge, PictureFormat::Png);
  ASSERT_TRUE(extent);
  EXPECT_EQ(extent->Pixels(), std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(DecodePicture(huge, QSize(90, 120)).isNull());
}

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// Thirty results whose posters each carry 7.9 MB of compressed text: shown,
// they hold their pixels alone.
TEST_F(WindowTest, PostersWithTextChunksHoldOnlyTheirPixels) {
  const Bytes bomb = Fixture("ztxt-7.9mb.png");
  const std::int64_t before = ResidentBytes();
  ListLoad load = ui().BeginLoad(names::ResultsList);
  for (int row = 0; row < 30; ++row) ui().SetRowPicture(load, ui().AppendRow(load), bomb);
  Settle();
  const std::int64_t growth = ResidentBytes() - before;
  RecordProperty("resident_growth_mib", std::to_string(growth >> 20));
  ListView* list = window_->List(names::ResultsList);
  const QImage placeholder = PlaceholderPicture(QSize(kPosterWidth, kPosterHeight), list->devicePixelRatioF()).toImage();
  for (int row = 0; row < 30; ++row) {
    EXPECT_NE(list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(
                  QSize(kPosterWidth, kPosterHeight)).toImage(),
              placeholder)
        << row;
  }
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory in quarantine
  EXPECT_LT(growth, 48LL << 20);  // 240 MB of text were they kept
#endif
}

TEST_F(WindowTest, HostilePostersEndAsThePlaceholderAndNoDecodePassesItsBudget) {
  // Six of each, as a page would send them, then a good poster.
  ListLoad load = ui().BeginLoad(names::ResultsList);
  for (int copy = 0; copy < 6; ++copy) {
    for (const char* name : kHostileFixtures) ui().SetRowPicture(load, ui().AppendRow(load), Fixture(name));
  }
  const int good = ui().AppendRow(load);
  ui().SetRowPicture(load, good, ReadFile(SAMPLE_PAGES "/img/p02.png"));
  Settle();
  ASSERT_TRUE(window_->isVisible());
  ListView* list = window_->List(names::ResultsList);
  const QImage placeholder = PlaceholderPicture(QSize(kPosterWidth, kPosterHeight), list->devicePixelRatioF()).toImage();
  auto shown = [&](int row) {
    return list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(
        QSize(kPosterWidth, kPosterHeight)).toImage();
  };
  for (int row = 0; row < good; ++row) EXPECT_EQ(shown(row), placeholder) << kHostileFixtures[row % 3];
  EXPECT_NE(shown(good), placeholder);
  const auto longest = window_->Pictures().LongestDecode();
  EXPECT_LT(longest, DecodeLimits{}.budget);
  RecordProperty("longest_decode", Ms(longest));
}

}  // namespace
}  // namespace yz::testing
