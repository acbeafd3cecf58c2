// Workers that overlap, loads that supersede each other and a shutdown with
// requests in flight, against servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include "controls/rows.h"
#include "hostile_server.h"
#include "net/fetch.h"
#include "controls/page_requests.h"
#include "portal/page_parsing.h"
#include "portal/readers.h"
#include "text/regex_matcher.h"
#include "sample_portal.h"

namespace yz::testing {
namespace {

using namespace yz::literals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Concurrency : public ::testing::Test {
 protected:
  void StartPortal(int delayMs) {
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{SAMPLE_PAGES, delayMs});
    ASSERT_GT(portal_->Start(0), 0);
    ctx_ = FreshContext(portal_->Base());
  }

  static Context FreshContext(const std::string& base) {
    Context ctx;
    ctx.ui = std::make_shared<ControlModel>();
    ctx.effects = std::make_shared<RecordingEffects>();
    ctx.workers = std::make_shared<Workers>();
    ctx.transfers = MakeTransfers(ctx.workers);
    ctx.addresses.portalBase = base;
    ctx.addresses.searchHost = base;
    return ctx;
  }

  void TearDown() override {
    if (ctx_.workers) ctx_.workers->Shutdown();
    ctx_.transfers.reset();  // closes kept connections: the server stops at once
    portal_.reset();
  }

  // The rows one load of each catalogue list gives on its own.
  std::map<std::string, std::vector<std::vector<Text>>> CleanCatalogues() {
    Context clean = FreshContext(portal_->Base());
    LoadHotSeriesList(clean);
    LoadNewMoviesList(clean);
    LoadHotVarietyList(clean);
    std::map<std::string, std::vector<std::vector<Text>>> rows;
    for (const char* list : {names::HotSeriesList, names::NewMoviesList, names::HotVarietyList})
      rows[list] = clean.ui->Rows(list);
    return rows;
  }

  Context ctx_;
  std::unique_ptr<SamplePortal> portal_;
};

// Readers compile their patterns at the first read and share them; a page
// shared by workers makes each of its forms at the first run over it. Both
// first uses here happen on several threads at once.
TEST(SharedReaders, FirstReadsOnManyThreadsAtOnce) {
  std::ifstream in(SAMPLE_PAGES "/index.php/kw=白夜追凶&from=", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::optional<Text> text = CharsetToText(bytes.str(), "utf-8");
  ASSERT_TRUE(text);
  const RegexSubject shared(*text);
  constexpr int kThreads = 4;
  std::latch start(kThreads);
  std::vector<std::vector<SearchResult>> shows(kThreads), movies(kThreads), own(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      shows[t] = ParseSearchPage(ResultKind::Shows, shared);
      movies[t] = ParseSearchPage(ResultKind::Movies, shared);
      own[t] = ParseSearchPage(ResultKind::Shows, *text);
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_FALSE(shows[0].empty());
  ASSERT_FALSE(movies[0].empty());
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(shows[t].size(), shows[0].size());
    ASSERT_EQ(movies[t].size(), movies[0].size());
    ASSERT_EQ(own[t].size(), shows[0].size());
    for (std::size_t i = 0; i < shows[0].size(); ++i) {
      EXPECT_EQ(shows[t][i].caption, shows[0][i].caption);
      EXPECT_EQ(own[t][i].detailAddress, shows[0][i].detailAddress);
    }
    for (std::size_t i = 0; i < movies[0].size(); ++i) EXPECT_EQ(movies[t][i].caption, movies[0][i].caption);
  }
}

TEST_F(Concurrency, RapidTabSwitchesEndWithThirtyRowsEach) {
  StartPortal(2);
  const auto expected = CleanCatalogues();
  ASSERT_EQ(expected.at(names::HotSeriesList).size(), 30u);
  ASSERT_FALSE(expected.at(names::HotSeriesList)[0][0].empty());  // real rows, not only padding

  for (int i = 0; i < 100; ++i) {
    OnCatalogueTabChanged(ctx_, i % 3);
    if (i % 7 == 0) std::this_thread::sleep_for(1ms);
  }
  ctx_.workers->WaitIdle();
  for (const auto& [list, rows] : expected) {
    SCOPED_TRACE(list);
    EXPECT_EQ(ctx_.ui->RowCount(list), 30);
    EXPECT_EQ(ctx_.ui->Rows(list), rows);  // one load's rows, never two interleaved
  }
}

TEST_F(Concurrency, NewSearchWhilePostersLoadKeepsRowsAndPicturesTogether) {
  StartPortal(15);
  // What each poster address serves, to check every row's picture.
  std::map<Text, Bytes> served;
  auto pictureOf = [&](const Text& address) -> const Bytes& {
    auto it = served.find(address);
    if (it == served.end()) it = served.emplace(address, FetchPageInet(address)).first;
    return it->second;
  };

  std::vector<std::vector<Text>> alone;
  {
    Context clean = FreshContext(portal_->Base());
    clean.ui->SetText(names::SearchBox, "星际归途"_gbk);
    SearchShowsWorker(clean);
    clean.workers->WaitIdle();
    alone = clean.ui->Rows(names::ResultsList);
    clean.workers->Shutdown();
  }
  ASSERT_EQ(alone.size(), 3u);

  for (int pause : {0, 5, 20, 40, 80}) {
    SCOPED_TRACE(pause);
    ctx_.ui->SetText(names::SearchBox, "白夜追凶"_gbk);
    StartTitleSearch(ctx_);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    ctx_.ui->SetText(names::SearchBox, "星际归途"_gbk);
    StartTitleSearch(ctx_);
    ctx_.workers->WaitIdle();

    EXPECT_EQ(ctx_.ui->Rows(names::ResultsList), alone);
    for (int row = 0; row < ctx_.ui->RowCount(names::ResultsList); ++row) {
      EXPECT_EQ(ctx_.ui->RowPicture(names::ResultsList, row),
                pictureOf(ctx_.ui->Cell(names::ResultsList, row, 2)))
          << "row " << row;
    }
    EXPECT_FALSE(ctx_.ui->IsVisible(names::SearchLoading));
  }
}

TEST_F(Concurrency, ShutdownWithRequestsInFlightIsPrompt) {
  // A server that answers every request one byte at a time, for minutes.
  HostileServer trickling([](HostileConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n") &&
        c.Trickle(std::string(100000, '<'), 200ms);
  });
  ctx_ = FreshContext(trickling.Base());
  ControlModel& ui = *ctx_.ui;
  ui.SetText(names::SearchBox, "x");
  int row = ui.Append(ui.JoinLoad(names::HotSeriesList),
                      HotSeriesEntry{.posterAddress = trickling.Base() + "/poster.jpg",
                                     .detailPath = "/detail.html"});
  ui.SetSelectedRow(names::HotSeriesList, row);

  for (int i = 0; i < 6; ++i) {
    OnCatalogueTabChanged(ctx_, i % 3);
    StartTitleSearch(ctx_);
    OnCataloguePressed(ctx_, names::HotSeriesList);
    OnNewMovieDoubleClicked(ctx_);
    OnHotVarietyDoubleClicked(ctx_);
  }
  // Wait until the requests are really under way: at least the three
  // catalogue pages and the search page, which stay wanted. (Superseded loads
  // may be dropped before they connect, and the detail panel finds no row
  // once a catalogue load has emptied the hot series list.)
  auto until = Clock::now() + 5s;
  while (trickling.ConnectionCount() < 4 && Clock::now() < until) std::this_thread::sleep_for(10ms);
  EXPECT_GE(trickling.ConnectionCount(), 4);
  EXPECT_GT(ctx_.workers->Running(), 0);

  auto start = Clock::now();
  ctx_.workers->Shutdown();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(ctx_.workers->Running(), 0);
  EXPECT_LT(seconds, 2.0);
  // Nothing the user would see is raised once the program is ending.
  EXPECT_TRUE(std::static_pointer_cast<RecordingEffects>(ctx_.effects)->Messages().empty());
  // Nothing new starts after shutdown.
  OnCatalogueTabChanged(ctx_, 0);
  EXPECT_EQ(ctx_.workers->Running(), 0);
}

}  // namespace
}  // namespace yz::testing
