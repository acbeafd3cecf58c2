// Rows and pictures written from other threads, as the readers write them,
// and how the window shows them.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <atomic>
#include <thread>

#include "app/control_widgets.h"
#include "app/list_view.h"
#include "app/picture_decoding.h"
#include "app/qt_text.h"
#include "controls/names.h"
#include "test_pictures.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

// A BMP header that claims 30000 x 30000 pixels, followed by a few bytes.
Bytes BmpBomb() {
  // The 64 bytes cover the 14-byte file header and the 40-byte info header (14 + 40 = 54, the
  // pixel data offset), which leaves 10 bytes of pixel data. A 30000 x 30000 picture at 24 bits
  // would need about 2.7 billion bytes.
  Bytes b(64, '\0');
  // Writes v in little-endian order: 30000 (0x7530) becomes the bytes 0x30, 0x75, 0x00, 0x00 at
  // b[at] through b[at + 3].
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 64);
  put32(10, 54);     // pixel data offset
  put32(14, 40);     // info header size
  put32(18, 30000);  // width
  put32(22, 30000);  // height
  b[26] = 1;         // planes
  b[28] = 24;        // bits per pixel
  return b;
}

// Samples the middle pixel of the pixmap's image, so a placeholder border or the edges of a lossy
// picture do not sway the colour check.
QColor CentreColour(const QPixmap& pixmap) {
  QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Reads each cell's display text through the list's own rows model, row by row and column by
// column, so the grid can be compared whole with Expected.
std::vector<std::vector<QString>> Shown(const ListView* list) {
  std::vector<std::vector<QString>> rows;
  const QAbstractItemModel* m = list->Rows();
  for (int r = 0; r < m->rowCount(); ++r) {
    std::vector<QString> cells;
    for (int c = 0; c < m->columnCount(); ++c) cells.push_back(m->index(r, c).data().toString());
    rows.push_back(cells);
  }
  return rows;
}

// Builds the same grid from the control model, turning each Text through DisplayText. Equality
// with Shown then means the view shows exactly what the model holds.
std::vector<std::vector<QString>> Expected(const ControlModel& ui, const std::string& name) {
  std::vector<std::vector<QString>> rows;
  for (const auto& cells : ui.Rows(name)) {
    std::vector<QString> shown;
    for (const Text& t : cells) shown.push_back(DisplayText(t));
    rows.push_back(shown);
  }
  return rows;
}

// With a bound, the red picture is decoded to 90 x 120. With none, the blue JPEG keeps its own 60
// x 80.
TEST(PictureDecoding, DecodesWithinBoundsOnly) {
  EXPECT_EQ(DecodePicture(Solid(Qt::red), QSize(90, 120)).size(), QSize(90, 120));
  EXPECT_EQ(DecodePicture(Solid(Qt::blue, "JPEG")).size(), QSize(60, 80));
  // Empty bytes, an HTML error page, a PNG cut after 30 bytes and the BMP header claiming 30000 x
  // 30000 must all decode to a null image.
  for (const Bytes& bad : {Bytes(), Bytes("<html>404</html>"), Solid(Qt::red).substr(0, 30), BmpBomb()}) {
    EXPECT_TRUE(DecodePicture(bad, QSize(90, 120)).isNull());
  }
}

TEST_F(WindowTest, ResultRowsShowTheirOwnPosterOrThePlaceholder) {
  const std::string name = names::ResultsList;
  // An invalid QColor marks a row that must show the placeholder. The bad rows sit between good
  // ones, so a poster left over from the row above would be caught.
  const std::vector<std::pair<Bytes, QColor>> posters = {
      {Solid(Qt::red), Qt::red},          {Bytes("not a picture"), QColor()},
      {Solid(Qt::green, "JPEG"), Qt::green}, {Bytes(), QColor()},
      {BmpBomb(), QColor()},
  };
  for (const auto& [bytes, colour] : posters) {
    int row = ui().AppendRow(name);
    // The CR LF pairs are expected to show as bare LF, as checked below.
    ui().SetCell(name, row, 1, "title\r\n\r\nline");
    ui().SetRowPicture(name, row, bytes);
  }
  Settle();
  ListView* list = window_->List(name);
  ASSERT_EQ(list->model()->rowCount(), 5);
  // The placeholder is drawn at the list's device pixel ratio so the image comparison below holds
  // pixel for pixel.
  const QImage placeholder = PlaceholderPicture(QSize(90, 120), list->devicePixelRatioF()).toImage();
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    QPixmap poster = list->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(90, 120));
    EXPECT_EQ(poster.deviceIndependentSize().toSize(), QSize(90, 120));
    if (posters[r].second.isValid()) {
      QColor c = CentreColour(poster);
      // The red and green differences must sum to less than 40, which leaves room for JPEG colour
      // drift.
      EXPECT_LT(std::abs(c.red() - posters[r].second.red()) + std::abs(c.green() - posters[r].second.green()), 40);
    } else {
      EXPECT_EQ(poster.toImage(), placeholder);  // never the row before's poster
    }
  }
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("title\n\nline"));
  // A row must be at least 120 high to fit the 90 x 120 poster.
  EXPECT_GE(list->sizeHintForRow(0), 120);

  // The detail poster: a picture, or nothing.
  auto* box = Widget<PictureView>(names::Poster);
  ui().SetPicture(names::Poster, Solid(Qt::blue));
  Settle();
  EXPECT_TRUE(box->HasPicture());
  ui().SetPicture(names::Poster, "garbage");
  Settle();
  EXPECT_FALSE(box->HasPicture());
}

TEST_F(WindowTest, CellByCellFillingIsAppliedInOneBurst) {
  const std::string name = names::HotSeriesList;
  ListRowsModel* rows = window_->List(name)->Rows();
  const int resetsBefore = rows->Resets();
  const int flushesBefore = window_->Changes().FlushesPosted();
  // 30 appends plus 120 cell writes make the 150 writes the reset check below refers to.
  std::thread writer([&] {
    ListLoad load = ui().BeginLoad(name);
    for (int r = 0; r < 30; ++r) {
      int row = ui().AppendRow(load);
      for (int c = 0; c < 4; ++c) ui().SetCell(load, row, c, std::to_string(r) + "/" + std::to_string(c));
    }
  });
  // Joining before Settle queues every write before any event runs. Exactly one flush posted then
  // shows that the writes were merged.
  writer.join();  // no event is processed meanwhile
  Settle();
  EXPECT_EQ(window_->Changes().FlushesPosted() - flushesBefore, 1);
  EXPECT_EQ(rows->Resets() - resetsBefore, 1);  // the clear; 150 writes add none
  EXPECT_EQ(Shown(window_->List(name)), Expected(ui(), name));
}

// A writer superseded between beginning its load and announcing the clear
// sends that notice after the newer load was shown: it must neither reread
// the shown rows nor drop what the newer load wrote meanwhile.
TEST_F(WindowTest, ALateClearNoticeLosesNoRowOrPicture) {
  const std::string name = names::ResultsList;
  // Three rows with red posters are written and shown first, so the late notice below arrives
  // after a load that is already on screen.
  ListLoad load = ui().BeginLoad(name);
  for (int r = 0; r < 3; ++r) {
    ui().SetCell(load, ui().AppendRow(load), 1, "row " + std::to_string(r));
    ui().SetRowPicture(load, r, Solid(Qt::red));
  }
  Settle();
  ListRowsModel* rows = window_->List(name)->Rows();
  const int resetsBefore = rows->Resets();
  const int last = ui().AppendRow(load);
  ui().SetRowPicture(load, last, Solid(Qt::green));
  // Posting RowsCleared by hand plays the late notice from the superseded writer. It comes after
  // the fourth row and its green picture were written but before they were shown.
  window_->Changes().Add({ChangeKind::RowsCleared, name});
  Settle();
  EXPECT_EQ(rows->Resets(), resetsBefore);
  EXPECT_EQ(Shown(window_->List(name)), Expected(ui(), name));
  // The three shown rows plus the one appended after them.
  ASSERT_EQ(rows->rowCount(), 4);
  for (int r = 0; r < 3; ++r) EXPECT_GT(CentreColour(rows->Poster(r)).red(), 200) << r;
  EXPECT_GT(CentreColour(rows->Poster(last)).green(), 200);
}

TEST_F(WindowTest, ListsWrittenFromSeveralThreadsEndAsTheModel) {
  const std::vector<std::string> lists = {names::ResultsList, names::HotSeriesList, names::NewMoviesList,
                                          names::HotVarietyList, names::EpisodeList, names::HistoryList};
  const std::vector<Bytes> pictures = {Solid(Qt::red), Solid(Qt::green), Bytes("junk")};
  std::atomic<int> running{0};
  std::vector<std::thread> threads;
  // Two writers per list: overlapping loads, the newer superseding the older.
  for (int t = 0; t < 2 * static_cast<int>(lists.size()); ++t) {
    // Thread t and thread t + 6 write the same list, giving the two overlapping writers per list.
    const std::string name = lists[t % lists.size()];
    ++running;
    threads.emplace_back([&, name, t] {
      for (int round = 0; round < 4; ++round) {
        ListLoad load = ui().BeginLoad(name);
        for (int r = 0; r < 30; ++r) {
          int row = ui().AppendRow(load);
          // A negative row ends this round's rows early.
          if (row < 0) break;
          const int columns = ui().ColumnCount(name);
          for (int c = 0; c < columns; ++c) {
            ui().SetCell(load, row, c, std::to_string(t) + ":" + std::to_string(round) + ":" + std::to_string(r));
          }
          if (name == names::ResultsList) ui().SetRowPicture(load, row, pictures[r % pictures.size()]);
          // Selection moves at rows 0, 7, 14, 21 and 28 while the rows are still being written.
          if (r % 7 == 0) ui().SetSelectedRow(name, r);
        }
      }
      --running;
    });
  }
  // Events are served while the writers run, so flushes land in the middle of writing rather than
  // after it.
  ProcessUntil([&] { return running == 0; }, 20000);
  for (auto& t : threads) t.join();
  Settle();
  for (const auto& name : lists) {
    SCOPED_TRACE(name);
    ListView* list = window_->List(name);
    EXPECT_EQ(Shown(list), Expected(ui(), name));
    // -1 stands for no current index, matching the model's value for no selection.
    EXPECT_EQ(list->currentIndex().isValid() ? list->currentIndex().row() : -1, ui().SelectedRow(name));
  }
  ListView* results = window_->List(names::ResultsList);
  for (int r = 0; r < results->model()->rowCount(); ++r) {
    QPixmap poster = results->model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(90, 120));
    QColor c = CentreColour(poster);
    // Row r got pictures[r % 3] from whichever load wrote it.
    if (r % pictures.size() == 0) {
      EXPECT_GT(c.red(), 200) << r;
    } else if (r % pictures.size() == 1) {
      EXPECT_GT(c.green(), 200) << r;
    }
  }
}

}  // namespace
}  // namespace yz::testing
