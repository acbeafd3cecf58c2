// A list page goes through the shared transfers, so the posters after it use
// its connection, unless those transfers are busy with an earlier list's
// posters: then it runs on a connection of its own instead of waiting.
#include <httplib.h>

#include <chrono>
#include <thread>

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
