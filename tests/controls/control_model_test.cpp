/*
 * Exercises ControlModel, which holds window controls by name: their starting texts, visibility,
 * columns, pages and geometry, the rows and cells of each list, the selection, and the change
 * notices sent to subscribers. A ListLoad from BeginLoad marks one filling of a list. A later
 * BeginLoad or a DeleteAllRows on the same list supersedes it, and writes through the older load
 * are then refused. Typed rows tie each field to a column through Row::kColumns and Row::kList, so
 * Append, At, Selected and RowsOf move whole structs. Threaded tests check that readers never see
 * rows or selections half written.
 */
#include "controls/control_model.h"
#include "controls/names.h"
#include "controls/rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "build_info.h"

namespace yz {
namespace {

using namespace literals;

TEST(ControlModel, StartsAsDesigned) {
  ControlModel ui;
  EXPECT_EQ(ui.GetText(names::SearchBox), "白夜追凶"_gbk);
  // The label is compared with build::kVersion itself, so the expectation follows the build and
  // holds no version number of its own.
  EXPECT_EQ(ui.GetText(names::VersionLabel), build::kVersion);  // what --version prints
  EXPECT_FALSE(ui.IsVisible(names::HistoryList));
  EXPECT_TRUE(ui.IsVisible(names::ResultsList));
  EXPECT_EQ(ui.ColumnCount(names::ResultsList), 6);
  EXPECT_EQ(ui.ColumnCount(names::HotVarietyList), 3);
  EXPECT_EQ(ui.CurrentPage(names::DetailPages), 0);
  EXPECT_FALSE(ui.IsTicked("默认"));
  EXPECT_EQ(ui.GetGeometry(names::LinkMarker).left, 274);
}

TEST(ControlModel, RowsCellsAndSelection) {
  ControlModel ui;
  int r0 = ui.AppendRow(names::EpisodeList);
  int r1 = ui.AppendRow(names::EpisodeList);
  EXPECT_EQ(r0, 0);
  EXPECT_EQ(r1, 1);
  ui.SetCell(names::EpisodeList, 1, 2, "http://a/b.html");
  ui.SetCell(names::EpisodeList, 1, 7, "ignored");  // no such column
  ui.SetCell(names::EpisodeList, 5, 1, "ignored");  // no such row
  // Nothing is selected yet, so SelectedCell gives an empty text even for a column that holds
  // data.
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 2), "");
  ui.SetSelectedRow(names::EpisodeList, 1);
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 2), "http://a/b.html");
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 99), "");
  ui.DeleteAllRows(names::EpisodeList);
  EXPECT_EQ(ui.RowCount(names::EpisodeList), 0);
  // Clearing the rows also resets the selection to -1, so no later read can reach a row that no
  // longer exists.
  EXPECT_EQ(ui.SelectedRow(names::EpisodeList), -1);
}

TEST(ControlModel, NewerLoadSupersedesOlder) {
  ControlModel ui;
  ListLoad older = ui.BeginLoad(names::NewMoviesList);
  ASSERT_EQ(ui.AppendRow(older), 0);
  // Beginning a second load on the same list supersedes the first and empties the list. That is
  // why the older ticket's AppendRow gives -1 and its SetCell gives false, while the newer load's
  // first row is 0 again.
  ListLoad newer = ui.BeginLoad(names::NewMoviesList);
  EXPECT_EQ(ui.AppendRow(older), -1);
  EXPECT_FALSE(ui.SetCell(older, 0, 0, "old"));
  EXPECT_EQ(ui.AppendRow(newer), 0);
  EXPECT_TRUE(ui.SetCell(newer, 0, 0, "new"));
  // NewMoviesList has four columns. Cells never written read as empty texts, and the row the older
  // load appended is gone.
  EXPECT_EQ(ui.Rows(names::NewMoviesList), (std::vector<std::vector<Text>>{{"new", "", "", ""}}));
  ui.DeleteAllRows(names::NewMoviesList);  // a plain clear supersedes too
  EXPECT_FALSE(ui.IsCurrent(newer));
}

TEST(ControlModel, ARowPictureIsTakenOnceFromItsOwnLoad) {
  ControlModel ui;
  const std::string list = names::ResultsList;
  ListLoad load = ui.BeginLoad(list);
  const int row = ui.AppendRow(load);
  EXPECT_EQ(ui.TakeRowPicture(load, row), std::nullopt) << "nothing written yet";
  ui.SetRowPicture(load, row, "poster");
  // Taking hands the bytes over once and leaves the row without them, as the next two checks show.
  EXPECT_EQ(ui.TakeRowPicture(load, row), Bytes("poster"));
  EXPECT_EQ(ui.RowPicture(list, row), "") << "the row keeps no bytes once taken";
  EXPECT_EQ(ui.TakeRowPicture(load, row), std::nullopt) << "taken once";
  ui.SetRowPicture(list, row, "");  // an empty picture is a picture: it replaces the poster
  // An empty Bytes differs from nullopt here: nullopt means nothing is waiting, while an empty
  // value means an empty picture was written.
  EXPECT_EQ(ui.TakeRowPicture(load, row), Bytes());
  EXPECT_EQ(ui.TakeRowPicture(load, row + 1), std::nullopt) << "no such row";

  ui.SetRowPicture(load, row, "older");
  ListLoad newer = ui.BeginLoad(list);
  // The newer load emptied the list, so its first row is again index 0, the same index the older
  // ticket holds.
  ui.SetRowPicture(newer, ui.AppendRow(newer), "newer");
  EXPECT_EQ(ui.TakeRowPicture(load, row), std::nullopt) << "a superseded load takes nothing";
  EXPECT_EQ(ui.RowPicture(list, row), "newer") << "and leaves the newer load's picture";
  // JoinLoad gives the list's current load, so taking through it succeeds where the superseded
  // ticket got nothing.
  EXPECT_EQ(ui.TakeRowPicture(ui.JoinLoad(list), row), Bytes("newer"));
}

TEST(ControlModel, NotifiesEveryWrite) {
  ControlModel ui;
  std::vector<Change> seen;
  int id = ui.Subscribe([&](const Change& c) { seen.push_back(c); });
  ui.AppendRow(names::SiteList);
  ui.SetCell(names::SiteList, 0, 1, "x");
  ui.SetTicked("默认", true);
  // After Unsubscribe the listener is no longer called, so the SetVisible below adds nothing and
  // three changes are expected, not four.
  ui.Unsubscribe(id);
  ui.SetVisible(names::SiteList, true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, ChangeKind::RowAppended);
  EXPECT_EQ(seen[1].kind, ChangeKind::Cell);
  EXPECT_EQ(seen[1].column, 1);
  EXPECT_EQ(seen[2].kind, ChangeKind::Tick);
  EXPECT_EQ(seen[2].control, "默认");
}

TEST(ControlModel, ConcurrentLoadsNeverMixRows) {
  ControlModel ui;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&ui, t] {
      for (int round = 0; round < 50; ++round) {
        ListLoad load = ui.BeginLoad(names::HotSeriesList);
        for (int i = 0; i < 30; ++i) {
          int row = ui.AppendRow(load);
          // A negative row means another thread began a newer load, so this load is superseded.
          // The thread stops writing and begins its next round.
          if (row < 0) break;
          ui.SetCell(load, row, 0, std::to_string(t));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  auto rows = ui.Rows(names::HotSeriesList);
  // At most one load's 30 rows may survive. Every surviving row's first cell must name the same
  // thread, so rows of two loads never interleave.
  ASSERT_LE(rows.size(), 30u);
  for (const auto& r : rows) EXPECT_EQ(r[0], rows[0][0]);
}

// ---- typed rows ----------------------------------------------------------------

// A row of the type with every field set to a text of its own.
template <class Row>
Row Distinct(const std::string& tag) {
  Row row;
  int n = 0;
  // Each kColumns entry holds a pointer to a data member of Row as its second element, so
  // row.*field.second is that field. With tag "a" the fields become "a-0", "a-1" and so on, in
  // kColumns order.
  for (const auto& field : Row::kColumns) row.*field.second = tag + "-" + std::to_string(n++);
  return row;
}

template <class Row>
std::vector<Text> Fields(const Row& row) {
  std::vector<Text> fields;
  // Fields reads in the same kColumns order as Distinct writes, so two rows compare equal only
  // when every field matches.
  for (const auto& field : Row::kColumns) fields.push_back(row.*field.second);
  return fields;
}

// Every field lands in a column its list has and comes back from it, for
// every row type: a field bound to a column beyond the list would be lost.
template <class Row>
void ExpectRoundTrip() {
  ControlModel ui;
  ListLoad load = ui.BeginLoad(Row::kList);
  ASSERT_EQ(ui.Append(load, Distinct<Row>("a")), 0);
  ASSERT_EQ(ui.Append(load, Distinct<Row>("b")), 1);
  ui.SetSelectedRow(Row::kList, 1);
  // Row 1 is the second append, so the selection must give back the row tagged "b", field for
  // field.
  EXPECT_EQ(Fields(ui.Selected<Row>()), Fields(Distinct<Row>("b")));
  EXPECT_EQ(Fields(ui.At<Row>(0)), Fields(Distinct<Row>("a")));
  EXPECT_EQ(ui.RowsOf<Row>().size(), 2u);
  ui.SetSelectedRow(Row::kList, -1);
  // With no selection, Selected gives a default-constructed Row, which is compared field by field.
  EXPECT_EQ(Fields(ui.Selected<Row>()), Fields(Row{}));
}

TEST(TypedRows, EveryFieldRoundTripsThroughItsList) {
  ExpectRoundTrip<SearchResult>();
  ExpectRoundTrip<HotSeriesEntry>();
  ExpectRoundTrip<NewMovieEntry>();
  ExpectRoundTrip<HotVarietyEntry>();
  ExpectRoundTrip<SourceSite>();
  ExpectRoundTrip<Episode>();
  ExpectRoundTrip<MovieSource>();
  ExpectRoundTrip<VarietyIssue>();
  ExpectRoundTrip<HistoryEntry>();
}

TEST(TypedRows, AppendIsOneWholeRowAndHonoursItsLoad) {
  ControlModel ui;
  std::vector<std::vector<Text>> rowsWhenAppended;
  int id = ui.Subscribe([&](const Change& c) {
    // The listener reads the row back at the moment RowAppended fires. Finding every cell filled
    // shows that Append writes the whole row before it notifies.
    if (c.kind == ChangeKind::RowAppended) rowsWhenAppended.push_back(ui.Rows(c.control)[c.row]);
  });
  ListLoad older = ui.BeginLoad(names::EpisodeList);
  // Episode's fields sit in columns 1 and 2, so the list's first column stays empty, as the
  // expected rows show.
  EXPECT_EQ(ui.Append(older, Episode{.title = "t", .address = "a"}), 0);
  ListLoad newer = ui.BeginLoad(names::EpisodeList);
  // The older load was superseded by the BeginLoad just above, so its append is refused with -1
  // and no notice is sent.
  EXPECT_EQ(ui.Append(older, Episode{.title = "late", .address = "x"}), -1);
  EXPECT_EQ(ui.Append(newer, Episode{.title = "u", .address = "b"}), 0);
  ui.Unsubscribe(id);
  // Listeners see each row complete, and nothing of the superseded load.
  EXPECT_EQ(rowsWhenAppended,
            (std::vector<std::vector<Text>>{{"", "t", "a"}, {"", "u", "b"}}));
  EXPECT_EQ(ui.Rows(names::EpisodeList), (std::vector<std::vector<Text>>{{"", "u", "b"}}));
}

// A worker reads the selected row while the window thread selects other rows
// as fast as it can: every read is one whole row, never cells of two.
TEST(TypedRows, SelectedRowIsNeverAMixOfTwoRows) {
  ControlModel ui;
  constexpr int kRows = 8;
  ListLoad load = ui.BeginLoad(names::ResultsList);
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    ui.Append(load, SearchResult{.caption = "c" + n,
                                 .posterAddress = "p" + n,
                                 .detailAddress = "d" + n,
                                 .category = n,
                                 .title = "t" + n});
  }
  // A row is selected before the window thread starts, so every read in the loop below has a
  // selection to copy.
  ui.SetSelectedRow(names::ResultsList, 0);

  std::atomic<bool> stop{false};
  std::atomic<long> selections{0};
  std::thread window([&] {
    for (int i = 1; !stop.load(); ++i) {
      ui.SetSelectedRow(names::ResultsList, i % kRows);
      ++selections;
    }
  });
  while (selections.load() < 1000) std::this_thread::yield();
  // Reads for a fixed time rather than a fixed count, so that a slow build
  // (the thread sanitizer) still overlaps many selections.
  int mixed = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < end) {
    SearchResult r = ui.Selected<SearchResult>();
    // Every field of row i carries i, for example category "3" with caption "c3" and title "t3". A
    // field copied from any other row breaks the match.
    const Text& n = r.category;
    if (std::vector<Text>{r.caption, r.posterAddress, r.detailAddress, r.title} !=
        std::vector<Text>{"c" + n, "p" + n, "d" + n, "t" + n})
      ++mixed;
  }
  stop = true;
  window.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace yz
