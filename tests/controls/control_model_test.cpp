#include "controls/control_model.h"
#include "controls/names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "build_info.h"

namespace yz {
namespace {

using namespace literals;

TEST(ControlModel, StartsAsDesigned) {
  ControlModel ui;
  EXPECT_EQ(ui.GetText(names::SearchBox), "白夜追凶"_gbk);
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
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 2), "");
  ui.SetSelectedRow(names::EpisodeList, 1);
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 2), "http://a/b.html");
  EXPECT_EQ(ui.SelectedCell(names::EpisodeList, 99), "");
  ui.DeleteAllRows(names::EpisodeList);
  EXPECT_EQ(ui.RowCount(names::EpisodeList), 0);
  EXPECT_EQ(ui.SelectedRow(names::EpisodeList), -1);
}

TEST(ControlModel, NewerLoadSupersedesOlder) {
  ControlModel ui;
  ListLoad older = ui.BeginLoad(names::NewMoviesList);
  ASSERT_EQ(ui.AppendRow(older), 0);
  ListLoad newer = ui.BeginLoad(names::NewMoviesList);
  EXPECT_EQ(ui.AppendRow(older), -1);
  EXPECT_FALSE(ui.SetCell(older, 0, 0, "old"));
  EXPECT_EQ(ui.AppendRow(newer), 0);
  EXPECT_TRUE(ui.SetCell(newer, 0, 0, "new"));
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
  EXPECT_EQ(ui.TakeRowPicture(load, row), Bytes("poster"));
  EXPECT_EQ(ui.RowPicture(list, row), "") << "the row keeps no bytes once taken";
  EXPECT_EQ(ui.TakeRowPicture(load, row), std::nullopt) << "taken once";
  ui.SetRowPicture(list, row, "");  // an empty picture is a picture: it replaces the poster
  EXPECT_EQ(ui.TakeRowPicture(load, row), Bytes());
  EXPECT_EQ(ui.TakeRowPicture(load, row + 1), std::nullopt) << "no such row";

  ui.SetRowPicture(load, row, "older");
  ListLoad newer = ui.BeginLoad(list);
  ui.SetRowPicture(newer, ui.AppendRow(newer), "newer");
  EXPECT_EQ(ui.TakeRowPicture(load, row), std::nullopt) << "a superseded load takes nothing";
  EXPECT_EQ(ui.RowPicture(list, row), "newer") << "and leaves the newer load's picture";
  EXPECT_EQ(ui.TakeRowPicture(ui.JoinLoad(list), row), Bytes("newer"));
}

TEST(ControlModel, NotifiesEveryWrite) {
  ControlModel ui;
  std::vector<Change> seen;
  int id = ui.Subscribe([&](const Change& c) { seen.push_back(c); });
  ui.AppendRow(names::SiteList);
  ui.SetCell(names::SiteList, 0, 1, "x");
  ui.SetTicked("默认", true);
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
          if (row < 0) break;
          ui.SetCell(load, row, 0, std::to_string(t));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  auto rows = ui.Rows(names::HotSeriesList);
  ASSERT_LE(rows.size(), 30u);
  for (const auto& r : rows) EXPECT_EQ(r[0], rows[0][0]);
}

}  // namespace
}  // namespace yz
