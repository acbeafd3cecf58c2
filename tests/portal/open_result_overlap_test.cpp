// Overlapping loads of the 剧集 page's lists: a newer load supersedes an
// older one, so rows of two loads never mix, a superseded load shows no
// message, and the loading picture never stays on over an idle list.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "controls/loading_picture.h"
#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;
using namespace std::chrono_literals;



class OverlapTest : public PortalFixture {
 protected:
  // Serves `dir`; any request whose address holds "slow" is answered late,
  // so the load started first ends last.
  void StartSlowPortal(const std::string& dir) {
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{dir, 0});
    portal_->Server().set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      if (req.target.find("slow") != std::string::npos) {
        ++slowRequests_;
        std::this_thread::sleep_for(400ms);
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    ASSERT_GT(portal_->Start(0), 0);
    ctx_.addresses.portalBase = portal_->Base();
  }
  // Returns once the slow request is in flight, so the older load has
  // really started when the newer one begins.
  void AwaitSlowRequest() {
    for (int i = 0; i < 5000 && slowRequests_ == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_GT(slowRequests_.load(), 0);
  }
  void OpenResult(const std::string& path, const char* category) {
    SelectNewRow(ui(), SearchResult{.detailAddress = portal_->Base() + path,
                                    .category = category,
                                    .title = "标题"_gbk});
    OpenSearchResult(ctx_);
  }
  void ChooseSite(const std::string& detailPath, const char* site, const char* title) {
    SelectNewRow(ui(), SearchResult{.detailAddress = portal_->Base() + detailPath,
                                    .category = "2",
                                    .title = Utf8ToText(title)});
    SelectNewRow(ui(), SourceSite{.name = Utf8ToText(site)});
    OnSiteChosen(ctx_);
  }

  std::atomic<int> slowRequests_{0};
};

TEST_F(OverlapTest, NewerSeriesOwnsTheSiteList) {
  StartSlowPortal(PORTAL_FIXTURES);
  OpenResult("/sites/slow.html", "2");  // no sites, answered last
  AwaitSlowRequest();
  OpenResult("/sites/three.html", "2");
  Settle();
  EXPECT_EQ(ui().RowCount(names::SiteList), 3);
  EXPECT_EQ(ui().Cell(names::SiteList, 0, 1), "腾讯"_gbk);
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(OverlapTest, NewerOpeningOwnsTheSourceList) {
  StartSlowPortal(PORTAL_FIXTURES);
  OpenResult("/movies/slow.html", "1");  // no sources, answered last
  AwaitSlowRequest();
  OpenResult("/variety/v1.html", "3");
  Settle();
  EXPECT_EQ(ui().RowCount(names::SourceList), 2);
  EXPECT_EQ(ui().Cell(names::SourceList, 0, 1), "2024-01-05第一期"_gbk);
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(OverlapTest, NewerSiteOwnsTheEpisodeList) {
  StartSlowPortal(std::string(PORTAL_FIXTURES) + "/episodes");
  ChooseSite("/tv/slow.html", "搜狐", "慢");
  AwaitSlowRequest();
  ChooseSite("/tv/AbCd123.html", "芒果", "快");
  Settle();
  ASSERT_EQ(ui().RowCount(names::EpisodeList), 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(ui().Cell(names::EpisodeList, row, 1).rfind("快"_gbk, 0), 0u) << row;
  EXPECT_FALSE(ui().IsVisible(names::EpisodesLoading));
}

TEST_F(OverlapTest, EpisodeLoadCutShortByASearchStillHidesItsPicture) {
  StartSlowPortal(std::string(PORTAL_FIXTURES) + "/episodes");
  ChooseSite("/tv/slow.html", "搜狐", "慢");
  AwaitSlowRequest();
  EXPECT_TRUE(ui().IsVisible(names::EpisodesLoading));
  ui().DeleteAllRows(names::EpisodeList);  // what a new search does
  Settle();
  EXPECT_EQ(ui().RowCount(names::EpisodeList), 0);
  EXPECT_FALSE(ui().IsVisible(names::EpisodesLoading));
}

TEST(LoadingPictureTest, OnlyTheLastShowerHidesIt) {
  ControlModel ui;
  LoadingPicture picture(names::EpisodesLoading);
  ListLoad older = ui.BeginLoad(names::EpisodeList);
  picture.Show(ui, older);
  ListLoad newer = ui.BeginLoad(names::EpisodeList);
  picture.Show(ui, newer);
  picture.Hide(ui, older);
  EXPECT_TRUE(ui.IsVisible(names::EpisodesLoading));
  picture.Hide(ui, newer);
  EXPECT_FALSE(ui.IsVisible(names::EpisodesLoading));

  // Superseded by a plain clearing, the load still hides what it showed.
  ListLoad cut = ui.BeginLoad(names::EpisodeList);
  picture.Show(ui, cut);
  ui.DeleteAllRows(names::EpisodeList);
  picture.Hide(ui, cut);
  EXPECT_FALSE(ui.IsVisible(names::EpisodesLoading));
}

}  // namespace
}  // namespace yz::testing
