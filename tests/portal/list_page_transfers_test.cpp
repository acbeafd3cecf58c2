// A list page goes through the shared transfers, so the posters after it use
// its connection, unless those transfers are busy with an earlier list's
// posters: then it runs on a connection of its own instead of waiting. While
// it loads, the posters' connections open; they carry no request of their
// own, and the next loads (and a request before them) reuse what is open.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/names.h"
#include "net/multi_exchange.h"
#include "portal/row_posters.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {

using Clock = std::chrono::steady_clock;

class ListPageTransfersTest : public PortalFixture {
 protected:
  // The fixture portal again, with posters under /slow/ that take a while.
  void StartPortalWithSlowPosters() {
    DropConnections();
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{PORTAL_FIXTURES, 0});
    portal_->Server().Get(R"(/slow/.*)", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      res.set_content("late poster", "image/jpeg");
    });
    ASSERT_GT(portal_->Start(0), 0);
  }

  // Requests `count` posters (prefix + index + ".jpg") for rows of the hot
  // series list.
  std::shared_ptr<RowPosters> RequestPosters(const std::string& prefix, int count) {
    ListLoad load = ui().JoinLoad(names::HotSeriesList);
    auto posters = RowPosters::Create(ctx_, load, [] {});
    for (int i = 0; i < count; ++i) {
      int row = ui().Append(load, HotSeriesEntry{.title = "t"});
      posters->Add(row, portal_->Base() + prefix + std::to_string(i) + ".jpg");
    }
    posters->Close();
    return posters;
  }
};

// The fixture portal again, with a list page under /ahead/list and posters
// under /ahead/, each taking a while; every request it gets is logged.
class ConnectionsAheadTest : public ListPageTransfersTest {
 protected:
  void SetUp() override {
    ListPageTransfersTest::SetUp();
    DropConnections();
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{PORTAL_FIXTURES, 0});
    portal_->Server().Get(R"(/ahead/.*)", [](const httplib::Request& req, httplib::Response& res) {
      // The page takes a while; the posters long enough to need a connection each.
      std::this_thread::sleep_for(std::chrono::milliseconds(req.path == "/ahead/list" ? 200 : 100));
      res.set_content("poster", "image/jpeg");
    });
    portal_->Server().set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex_);
      requests_.push_back(req.path);
    });
    ASSERT_GT(portal_->Start(0), 0);
  }
  // The list page, then `posters` posters for its rows.
  void LoadList(int posters) {
    ListLoad load = ui().BeginLoad(names::ResultsList);
    EXPECT_FALSE(FetchListPageFor(ctx_, portal_->Base() + "/ahead/list", load).empty());
    RequestPosters("/ahead/p", posters);
    Settle();
    while (ctx_.transfers->UnderWay() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::size_t Requests() {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

  std::mutex mutex_;
  std::vector<std::string> requests_;
};

TEST_F(ConnectionsAheadTest, PostersFindTheirConnectionsOpenAndNoRequestIsAdded) {
  constexpr int kPosters = 12;
  const long cap = net::MultiExchange::kHostConnections;
  LoadList(kPosters);
  for (int i = 0; i < kPosters; ++i) EXPECT_EQ(ui().RowPicture(names::HotSeriesList, i), "poster") << i;
  EXPECT_EQ(Requests(), 1u + kPosters);
  // A first page opens as many as the cap allows beside its own; one poster
  // goes over the page's connection, the rest over those opened ahead.
  EXPECT_EQ(ctx_.transfers->OpenedAhead(), cap - 1);
  EXPECT_EQ(ctx_.transfers->TakenAhead(), kPosters - 1);
  EXPECT_EQ(ctx_.transfers->ConnectionsOpened(), kPosters);
  // Those left over close once the posters are under way.
  for (int i = 0; i < 100 && ctx_.transfers->WaitingAhead() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ctx_.transfers->WaitingAhead(), 0);

  // The next load finds its connections kept from this one.
  LoadList(kPosters);
  EXPECT_EQ(Requests(), 2u * (1 + kPosters));
  EXPECT_EQ(ctx_.transfers->OpenedAhead(), cap - 1);
  EXPECT_EQ(ctx_.transfers->ConnectionsOpened(), kPosters);
}

TEST_F(ConnectionsAheadTest, TheFirstListReusesTheConnectionOfARequestBeforeIt) {
  EXPECT_EQ(FetchPageInetFor(ctx_, portal_->Base() + "/ahead/notice"), "poster");  // as the update check asks
  LoadList(1);
  EXPECT_EQ(Requests(), 3u);
  EXPECT_EQ(ctx_.transfers->ConnectionsOpened(), 1);
}

TEST_F(ListPageTransfersTest, PostersFollowOverTheListPagesConnection) {
  ListLoad load = ui().BeginLoad(names::ResultsList);
  EXPECT_FALSE(FetchListPageFor(ctx_, portal_->Base() + "/movies/m1.html", load).empty());
  RequestPosters("/search/img/a", 1);
  Settle();
  EXPECT_EQ(ctx_.transfers->ConnectionsOpened(), 1);
}

TEST_F(ListPageTransfersTest, ListPageDoesNotWaitBehindPostersStillLoading) {
  StartPortalWithSlowPosters();
  RequestPosters("/slow/p", 2 * static_cast<int>(net::MultiExchange::kHostConnections));
  while (ctx_.transfers->HasRoom()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ListLoad load = ui().BeginLoad(names::ResultsList);
  const auto start = Clock::now();
  Text page = FetchListPageFor(ctx_, portal_->Base() + "/movies/m1.html", load);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_FALSE(page.empty());
  EXPECT_LT(seconds, 0.5);  // the posters hold every shared connection for 1 s
  ui().BeginLoad(names::HotSeriesList);  // gives the posters up
  Settle();
}

}  // namespace
}  // namespace yz::testing
