// Pictures are decoded off the window thread with a bound on their work:
// scan bombs and decodes past their budget end in the placeholder while the
// window keeps serving events, a superseded row or panel drops a late
// picture, rows keep no poster bytes, and transparent posters lie over the
// row's background.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "app/control_widgets.h"
#include "app/jpeg_scans.h"
#include "app/list_view.h"
#include "app/picture_decoder.h"
#include "app/picture_decoding.h"
#include "app/picture_headers.h"
#include "app/qt_text.h"
#include "controls/names.h"
#include "net/multi_exchange.h"
#include "portal/row_posters.h"
#include "sample_portal.h"
#include "test_pictures.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

using namespace std::chrono_literals;


// More scans than any decode may take: refused by counting alone.
const Bytes& ScanBomb() {
  static const Bytes bomb = WithLastScanRepeated(ProgressiveJpeg(QSize(1000, 1000)), 20000);
  return bomb;
}

// Few enough scans to be decoded, each a pass over 16 million pixels:
// seconds of work, cut short by the decode budget.
const Bytes& SlowJpeg() {
  static const Bytes slow = WithLastScanRepeated(ProgressiveJpeg(QSize(4000, 4000)), 490);
  return slow;
}

// Within every limit, and still a hundred times the work of a small poster.
const Bytes& SluggishJpeg() {
  static const Bytes sluggish = ProgressiveJpeg(QSize(3000, 4000));
  return sluggish;
}

QPixmap RowPoster(MainWindow& window, int row, QIcon::Mode mode = QIcon::Normal) {
  return window.List(names::ResultsList)->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(
      QSize(kPosterWidth, kPosterHeight), mode);
}

QColor Centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

QColor ResultsBackground() { return Rgb(FindControlDef(names::ResultsList)->background); }

qint64 ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  qint64 pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// ---- counting scans -------------------------------------------------------------

TEST(JpegScans, CountsStartOfScanMarkersOnly) {
  const Bytes baseline = Solid(Qt::red, "JPEG");
  const Bytes progressive = ProgressiveJpeg(QSize(64, 64));
  // Entropy-coded data holds stuffed 0xFF 0x00 and restart markers, which
  // are no segments; a 0xDA after them is data.
  const Bytes handmade = Bytes("\xFF\xD8", 2) + Bytes("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) +
                         Bytes("\x12\xFF\x00\xDA\xFF\xD0\xDA\x56", 8) +
                         Bytes("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x77", 11) + "\xFF\xD9";
  const struct {
    const char* name;
    Bytes bytes;
    int stopAfter;
    int scans;
  } cases[] = {
      {"baseline", baseline, 500, 1},
      {"progressive", progressive, 500, Occurrences(progressive, "\xFF\xDA")},
      {"progressive, counting stopped", progressive, 2, 3},
      {"last scan repeated 600 times", WithLastScanRepeated(progressive, 600), 500, 501},
      {"cut inside the second scan", progressive.substr(0, progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2) + 6), 500, 2},
      {"restart markers and stuffing", handmade, 500, 2},
      {"no JPEG", Solid(Qt::red), 500, 0},
      {"signature only", Bytes("\xFF\xD8", 2), 500, 0},
      {"segment length below 2", Bytes("\xFF\xD8\xFF\xE0\x00\x01\xFF\xDA\x00\x08", 10), 500, 0},
      {"segment running past the end", Bytes("\xFF\xD8\xFF\xE0\xFF\xFF\x00", 7), 500, 0},
  };
  EXPECT_GT(Occurrences(progressive, "\xFF\xDA"), 3);
  for (const auto& c : cases) EXPECT_EQ(CountJpegScans(c.bytes, c.stopAfter), c.scans) << c.name;
}

// ---- the work of one decode -----------------------------------------------------

TEST(DecodeLimits, CostlyPicturesGiveNothingInBoundedTime) {
  const struct {
    const char* name;
    const Bytes& bytes;
    DecodeLimits limits;
  } refused[] = {
      {"more scans than allowed", ScanBomb(), {}},
      {"past the budget", SlowJpeg(), {500, 150ms, {}}},
      {"fewer scans allowed than the picture has", ProgressiveJpeg(QSize(64, 64)), {3, 1000ms, {}}},
      {"cancelled", SlowJpeg(), {500, 10000ms, [] { return true; }}},
  };
  for (const auto& c : refused) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(DecodePicture(c.bytes, QSize(90, 120), c.limits).isNull()) << c.name;
    EXPECT_LT(timer.elapsed(), 3000) << c.name;
  }
  // Within the limits the same kinds of picture decode.
  const QImage progressive = DecodePicture(ProgressiveJpeg(QSize(600, 800)), QSize(90, 120));
  ASSERT_EQ(progressive.size(), QSize(90, 120));
  EXPECT_TRUE(Near(Centre(progressive), Qt::green));
  EXPECT_FALSE(DecodePicture(WithLastScanRepeated(ProgressiveJpeg(QSize(64, 64)), 20), QSize(90, 120)).isNull());
}

TEST(DecodeLimits, EveryPosterFormatDecodesThroughTheBoundedReads) {
  // Readers differ in how they read: some take short reads, some need every
  // read filled.
  // Magenta with a band of noise at the top, so that every file takes
  // several reads.
  QImage picture(QSize(60, 80), QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * y * 13) % 256, (x ^ y) * 7 % 256));
  const QImage deep = picture.convertToFormat(QImage::Format_RGBA64);
  const std::pair<const char*, Bytes> cases[] = {
      {"PNG", Encoded(picture, "PNG")},
      {"16-bit PNG with alpha", Encoded(deep, "PNG")},
      {"JPEG", Encoded(picture, "JPEG")},
      {"progressive JPEG", Encoded(picture, "JPEG", true)},
      {"WebP", Encoded(picture, "WEBP")},
  };
  for (const auto& [name, bytes] : cases) {
    ASSERT_GT(bytes.size(), 512u) << name;
    const QImage image = DecodePicture(bytes, QSize(90, 120));
    EXPECT_EQ(image.size(), QSize(90, 120)) << name;
    EXPECT_TRUE(Near(Centre(image), Qt::magenta)) << name;
  }
}

// ---- what the headers say ------------------------------------------------------

Bytes Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
Bytes Le24(int v) { return Le16(v) + static_cast<char>(v >> 16 & 0xFF); }
Bytes Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }
Bytes Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 8 & 0xFF),
          static_cast<char>(v & 0xFF)};
}

// A GIF screen of 90 x 120 with one image of `w` x `h` at (x, y), its data
// two empty sub-blocks.
Bytes Gif(int x, int y, int w, int h) {
  return Bytes("GIF89a") + Le16(90) + Le16(120) + Bytes("\x80\0\0", 3) + Bytes(6, '\0') +
         Bytes("\x21\xF9\x04\0\0\0\0\0", 8) + "\x2C" + Le16(x) + Le16(y) + Le16(w) + Le16(h) +
         Bytes("\0\x02\x01\x00\0\x3B", 6);
}

Bytes RiffChunk(const char* fourcc, const Bytes& data) {
  return Bytes(fourcc, 4) + Le32(static_cast<std::uint32_t>(data.size())) + data + (data.size() % 2 ? "\0" : "");
}
Bytes WebP(const Bytes& chunks) { return "RIFF" + Le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WEBP" + chunks; }
Bytes Vp8x(int w, int h) { return RiffChunk("VP8X", Bytes(4, '\0') + Le24(w - 1) + Le24(h - 1)); }
Bytes Vp8l(int w, int h) {
  return RiffChunk("VP8L", "\x2F" + Le32(static_cast<std::uint32_t>((w - 1) | (h - 1) << 14)) + Bytes(8, '\0'));
}

TEST(PictureHeaders, SignaturesAndTheLargestSizeInside) {
  const Bytes png = Solid(Qt::red, "PNG");
  const Bytes jpeg = Solid(Qt::red, "JPEG");
  const Bytes webp = Solid(Qt::red, "WEBP");
  // A second frame header, larger than the first.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  const Bytes twoFrames = jpeg.substr(0, sof) + Bytes("\xFF\xC1\x00\x0B\x08", 5) + Bytes("\x9C\x40\x9C\x40", 4) +
                          Bytes("\x01\x01\x11\x00", 4) + jpeg.substr(sof);
  const struct {
    const char* name;
    Bytes bytes;
    PictureFormat format;
    std::optional<PictureExtent> extent;
  } cases[] = {
      {"PNG", png, PictureFormat::Png, PictureExtent{60, 80}},
      {"PNG header claiming 60000 x 60000", png.substr(0, 16) + Be32(60000) + Be32(60000) + png.substr(24),
       PictureFormat::Png, PictureExtent{60000, 60000}},
      {"PNG without its header", png.substr(0, 20), PictureFormat::Png, std::nullopt},
      {"JPEG", jpeg, PictureFormat::Jpeg, PictureExtent{60, 80}},
      {"JPEG with a larger second frame", twoFrames, PictureFormat::Jpeg, PictureExtent{40000, 40000}},
      {"JPEG cut before its frame", jpeg.substr(0, sof), PictureFormat::Jpeg, std::nullopt},
      {"GIF", Gif(0, 0, 90, 120), PictureFormat::Gif, PictureExtent{90, 120}},
      {"GIF image larger than its screen", Gif(0, 0, 60000, 60000), PictureFormat::Gif, PictureExtent{60000, 60000}},
      {"GIF image placed far off its screen", Gif(65000, 10, 10, 10), PictureFormat::Gif, PictureExtent{65010, 120}},
      {"WebP", webp, PictureFormat::WebP, PictureExtent{60, 80}},
      {"WebP canvas hiding a larger bitstream", WebP(Vp8x(90, 120) + Vp8l(16000, 16000)), PictureFormat::WebP,
       PictureExtent{16000, 16000}},
      {"WebP frame beyond its canvas",
       WebP(Vp8x(90, 120) + RiffChunk("ANMF", Le24(5000) + Le24(0) + Le24(89) + Le24(119) + Bytes(4, '\0') +
                                                  Vp8l(90, 120))),
       PictureFormat::WebP, PictureExtent{10090, 120}},
      {"WebP bitstream cut short", WebP(RiffChunk("VP8 ", "\x00\x00")), PictureFormat::WebP, std::nullopt},
      {"WebP without a bitstream", WebP(RiffChunk("EXIF", "x")), PictureFormat::WebP, std::nullopt},
      {"BMP", Encoded(QImage(QSize(4, 4), QImage::Format_RGB32), "BMP"), PictureFormat::None, std::nullopt},
      {"MNG", Bytes("\x8AMNG\r\n\x1A\n", 8) + png.substr(8), PictureFormat::None, std::nullopt},
      {"RIFF of another kind", "RIFF" + Le32(4) + "WAVE", PictureFormat::None, std::nullopt},
      {"empty", "", PictureFormat::None, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SniffPictureFormat(c.bytes), c.format);
    const std::optional<PictureExtent> extent = LargestPictureExtent(c.bytes, c.format);
    ASSERT_EQ(extent.has_value(), c.extent.has_value());
    if (extent) {
      EXPECT_EQ(extent->width, c.extent->width);
      EXPECT_EQ(extent->height, c.extent->height);
    }
    // What the headers refuse is no picture; the large ones reach no decoder.
    if (!extent || extent->Pixels() > kMaxPicturePixels) {
      EXPECT_TRUE(DecodePicture(c.bytes, QSize(90, 120)).isNull());
    }
  }
}

TEST(DecodeLimits, TransparentAreasTakeTheBackground) {
  QImage half(QSize(40, 40), QImage::Format_ARGB32);
  half.fill(Qt::transparent);
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) half.setPixelColor(x, y, Qt::blue);
  const QImage flat = OverBackground(half, QColor(0x12, 0x34, 0x56));
  EXPECT_FALSE(flat.hasAlphaChannel());
  EXPECT_EQ(flat.pixelColor(5, 20), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(flat.pixelColor(30, 20), QColor(Qt::blue));
}

// ---- the window -----------------------------------------------------------------

// Posts a zero-time timer behind whatever is queued (the flush of the model's
// changes first) and serves events until it runs: how long the window thread
// took to reach it, and whether pictures were still decoding then.
struct Served {
  qint64 ms = -1;
  bool whileDecoding = false;
};
Served ServeOneEvent(const MainWindow& window) {
  Served served;
  QElapsedTimer timer;
  timer.start();
  QTimer::singleShot(0, [&] {
    served.ms = timer.elapsed();
    served.whileDecoding = window.Pictures().Pending() > 0;
  });
  ProcessUntil([&] { return served.ms >= 0; }, 60000);
  return served;
}

TEST_F(WindowTest, CostlyPostersLeaveTheWindowThreadFreeAndEndAsThePlaceholder) {
  const QImage placeholder = PlaceholderPicture(QSize(90, 120), window_->List(names::ResultsList)->devicePixelRatioF()).toImage();
  const struct {
    const char* name;
    const Bytes& bytes;
    bool decodesForLong;
  } cases[] = {{"20,000 scans", ScanBomb(), false}, {"450 scans over 12 megapixels", SlowJpeg(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListLoad load = ui().BeginLoad(names::ResultsList);
    const int row = ui().AppendRow(load);
    ui().SetRowPicture(load, row, c.bytes);
    ASSERT_TRUE(window_->Changes().FlushPending());
    const Served served = ServeOneEvent(*window_);  // behind the flush that hands the picture over
    EXPECT_LT(served.ms, 500);
    if (c.decodesForLong) {
      EXPECT_TRUE(served.whileDecoding);
    }
    // The decode ends at its budget of processor time (the full decode would
    // take seconds of it).
    ASSERT_TRUE(ProcessUntil([&] { return window_->Pictures().Pending() == 0; }, 20000));
    EXPECT_EQ(RowPoster(*window_, row).toImage(), placeholder);
  }
}

TEST_F(WindowTest, SupersededRowsAndPanelsDropLatePictures) {
  // The sluggish picture is handed over first and comes back last; only the
  // red one, asked for later, may show.
  const Bytes red = Solid(Qt::red);
  const struct {
    const char* name;
    std::function<void(const Bytes&)> show;
  } cases[] = {
      {"a newer load of the list",
       [&](const Bytes& bytes) {
         ListLoad load = ui().BeginLoad(names::ResultsList);
         ui().SetRowPicture(load, ui().AppendRow(load), bytes);
       }},
      {"a newer picture for the same row",
       [&](const Bytes& bytes) {
         if (ui().RowCount(names::ResultsList) == 0) ui().AppendRow(names::ResultsList);
         ui().SetRowPicture(names::ResultsList, 0, bytes);
       }},
      {"a newer picture for the panel", [&](const Bytes& bytes) { ui().SetPicture(names::Poster, bytes); }},
  };
  auto* panel = Widget<PictureView>(names::Poster);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui().DeleteAllRows(names::ResultsList);
    c.show(SluggishJpeg());
    window_->FlushNow();
    EXPECT_GT(window_->Pictures().Pending(), 0);
    c.show(red);
    Settle();
    const QImage shown = std::string(c.name).find("panel") != std::string::npos
                             ? panel->grab().toImage()
                             : RowPoster(*window_, 0).toImage();
    EXPECT_TRUE(Near(Centre(shown), Qt::red)) << Centre(shown).name().toStdString();
  }
}

TEST_F(WindowTest, ASupersededLoadsWaitingPicturesAreNotDecoded) {
  ListLoad old = ui().BeginLoad(names::ResultsList);
  for (int r = 0; r < 12; ++r) ui().SetRowPicture(old, ui().AppendRow(old), SluggishJpeg());
  window_->FlushNow();
  const int decodedBefore = window_->Pictures().Decoded();
  ListLoad load = ui().BeginLoad(names::ResultsList);
  ui().SetRowPicture(load, ui().AppendRow(load), Solid(Qt::red));
  Settle();
  // At most the two the pool had started (stopped at their next read), and
  // the red one.
  EXPECT_LE(window_->Pictures().Decoded() - decodedBefore, 3);
  EXPECT_TRUE(Near(Centre(RowPoster(*window_, 0).toImage()), Qt::red));
}

TEST_F(WindowTest, TwoThousandRowsWithLargePostersStayWithinTheBudget) {
  // A poster of 8 times the size shown, padded to 1 MiB as a generous server
  // would send it.
  Bytes poster = Solid(Qt::green, "JPEG", QSize(8 * kPosterWidth, 8 * kPosterHeight));
  poster.resize(1 << 20, '\0');
  constexpr int kRows = 2000;
  const qint64 before = ResidentBytes();
  ListLoad load = ui().BeginLoad(names::ResultsList);
  qint64 peakHeld = 0;
  for (int r = 0; r < kRows; ++r) {
    const int row = ui().AppendRow(load);
    ui().SetCell(load, row, 1, "title " + std::to_string(r));
    ui().SetRowPicture(load, row, poster);
    // The posters come in bursts, each shown before the next arrives.
    if (r % 50 == 49) {
      qint64 held = 0;
      for (int i = 0; i <= row; ++i) held += static_cast<qint64>(ui().RowPicture(names::ResultsList, i).size());
      peakHeld = std::max(peakHeld, held);
      Settle();
    }
  }
  Settle();
  ListRowsModel* rows = window_->List(names::ResultsList)->Rows();
  ASSERT_EQ(rows->rowCount(), kRows);
  EXPECT_TRUE(Near(Centre(rows->Poster(kRows - 1).toImage()), Qt::green));

  // Once shown, a row holds its picture at the size shown and no bytes.
  qint64 modelBytes = 0;
  for (int r = 0; r < kRows; ++r) modelBytes += static_cast<qint64>(ui().RowPicture(names::ResultsList, r).size());
  EXPECT_EQ(modelBytes, 0);
  const qreal dpr = window_->List(names::ResultsList)->devicePixelRatioF();
  const qint64 perRow = qint64(kPosterWidth * dpr) * qint64(kPosterHeight * dpr) * 4;
  EXPECT_LE(rows->PosterBytes(), kRows * perRow + perRow);  // and the placeholder
  EXPECT_LE(peakHeld, 50LL << 20) << "the window takes the bytes of each burst";
  RecordProperty("view_picture_bytes", std::to_string(rows->PosterBytes()));
  RecordProperty("resident_growth_bytes", std::to_string(ResidentBytes() - before));
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory in quarantine
  // The budget: the pictures shown, plus 96 MiB for texts, the view and a
  // burst of raw posters; 2000 raw posters alone would take 2 GiB.
  const qint64 budget = kRows * perRow + (96LL << 20);
  EXPECT_LT(ResidentBytes() - before, budget) << "resident growth";
#endif
}

TEST_F(WindowTest, PicturesFollowTheViewAndARowScrolledToNeedsNoNewRequest) {
  // Posters of a long list from a loopback server that counts its requests:
  // red for even rows, blue for odd ones.
  const Bytes red = Solid(Qt::red, "JPEG"), blue = Solid(Qt::blue, "JPEG");
  std::atomic<int> requests{0};
  SamplePortal server({"/nonexistent", 0});
  server.Server().Get(R"(/poster/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    ++requests;
    res.set_content(std::stoi(req.matches[1]) % 2 ? blue : red, "image/jpeg");
  });
  // The transfers keep their connections: the server's threads wait on them
  // this long when it stops.
  server.Server().set_keep_alive_timeout(1);
  ASSERT_GT(server.Start(0), 0);
  constexpr int kRows = 1200;
  ListLoad load = ui().BeginLoad(names::ResultsList);
  auto posters = RowPosters::Create(ctx_, load, [] {});
  for (int r = 0; r < kRows; ++r) posters->Add(ui().AppendRow(load), server.Base() + "/poster/" + std::to_string(r));
  posters->Close();
  ASSERT_TRUE(ProcessUntil([&] { return requests == kRows && ctx_.transfers->UnderWay() == 0; }, 60000));
  Settle();

  ListView* list = window_->List(names::ResultsList);
  ListRowsModel* rows = list->Rows();
  ASSERT_EQ(rows->rowCount(), kRows);
  auto shownRows = [&] {
    const QModelIndex bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1));
    return (bottom.isValid() ? bottom.row() : kRows - 1) - list->indexAt(QPoint(0, 0)).row() + 1;
  };
  const QImage placeholder = RowPoster(*window_, kRows - 1).toImage();
  const qreal dpr = list->devicePixelRatioF();
  const qint64 perRow = qint64(kPosterWidth * dpr) * qint64(kPosterHeight * dpr) * 4;
  const struct {
    const char* name;
    std::function<void()> scroll;
    int shownRow, farRow;
    QColor shownColour;
  } steps[] = {
      {"the top, as loaded", [] {}, 0, kRows - 1, Qt::red},
      {"scrolled to the end", [&] { list->scrollToBottom(); }, kRows - 1, 0, Qt::blue},
      {"back to the top", [&] { list->scrollToTop(); }, 0, kRows - 1, Qt::red},
      {"a row in the middle", [&] { list->scrollTo(rows->index(kRows / 2 + 1, 0)); }, kRows / 2 + 1, 0, Qt::blue},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.scroll();
    Settle();
    // The row in view shows its picture, decoded from the bytes kept.
    EXPECT_TRUE(Near(Centre(RowPoster(*window_, step.shownRow).toImage()), step.shownColour));
    EXPECT_EQ(requests, kRows) << "no new request";
    // Far rows hold no picture; the pictures held stay near the view.
    EXPECT_EQ(RowPoster(*window_, step.farRow).toImage(), placeholder);
    EXPECT_GT(shownRows(), 0);
    EXPECT_LE(rows->PicturesHeld(), shownRows() + 2 * ListRowsModel::kKeepAround);
    EXPECT_LE(rows->PosterBytes(), (rows->PicturesHeld() + 1) * perRow);
  }
}

TEST_F(WindowTest, AFloodOfPostersWaitsWithinItsBound) {
  // 100 MiB of costly posters at once: what cannot wait gets the placeholder.
  Bytes poster = SluggishJpeg();
  poster.resize(1 << 20, '\0');
  ListLoad load = ui().BeginLoad(names::ResultsList);
  for (int r = 0; r < 100; ++r) ui().SetRowPicture(load, ui().AppendRow(load), poster);
  window_->FlushNow();
  EXPECT_LE(window_->Pictures().WaitingBytes(), PictureDecoder::kMaxWaitingBytes);
  ui().DeleteAllRows(names::ResultsList);  // nobody waits for the rest
  Settle();
  EXPECT_EQ(window_->Pictures().WaitingBytes(), 0);
}

TEST_F(WindowTest, TransparentPostersLieOverTheRowBackground) {
  // Left half transparent, right half blue: once as true alpha, once as a
  // palette entry marked transparent.
  QImage alpha(QSize(60, 80), QImage::Format_ARGB32);
  alpha.fill(Qt::transparent);
  for (int y = 0; y < 80; ++y)
    for (int x = 30; x < 60; ++x) alpha.setPixelColor(x, y, Qt::blue);
  QImage indexed = alpha.convertToFormat(QImage::Format_Indexed8);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"PNG with alpha", Encoded(alpha, "PNG")}, {"PNG with a transparent palette entry", Encoded(indexed, "PNG")}};
  const QColor background = ResultsBackground();
  ListView* list = window_->List(names::ResultsList);
  ListLoad load = ui().BeginLoad(names::ResultsList);
  for (const auto& c : cases) ui().SetRowPicture(load, ui().AppendRow(load), c.bytes);
  Settle();
  ui().SetSelectedRow(names::ResultsList, 1);
  Settle();
  const QImage screen = list->viewport()->grab().toImage();
  const QColor rowBackground[] = {background, QColor(0x46, 0x4A, 0x56)};  // row 1 is selected
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(cases[r].name);
    for (const auto& [mode, under] : {std::pair{QIcon::Normal, background},
                                      std::pair{QIcon::Selected, rowBackground[1]}}) {
      const QImage poster = RowPoster(*window_, r, mode).toImage();
      EXPECT_FALSE(poster.hasAlphaChannel());
      EXPECT_EQ(poster.pixelColor(10, 60), under);
      EXPECT_TRUE(Near(poster.pixelColor(80, 60), Qt::blue));
    }
    // On screen: the poster's transparent half shows the row's background.
    const QRect cell = list->visualRect(list->model()->index(r, 0));
    const QPoint clear(cell.left() + 10, cell.center().y());
    EXPECT_EQ(screen.pixelColor(clear * screen.devicePixelRatio()), rowBackground[r]);
  }
}

}  // namespace
}  // namespace yz::testing
