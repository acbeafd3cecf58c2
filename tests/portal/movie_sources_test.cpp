// Movie sources from the newest-movies list and from a search result.
#include <map>
#include <string>
#include <vector>

#include "controls/names.h"
#include "portal/movie_sources.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;
using Rows = std::vector<std::vector<Text>>;



// Every half-width "(付费)" is removed wherever it stands, and a name made only of it becomes empty.
// Full-width brackets do not match and are kept.
TEST(SourceNameTest, DropsEveryPaidMark) {
  EXPECT_EQ(SourceName("优酷(付费)"_gbk), "优酷"_gbk);
  EXPECT_EQ(SourceName("(付费)"_gbk), "");
  EXPECT_EQ(SourceName("A(付费)B(付费)"_gbk), "AB");
  EXPECT_EQ(SourceName("优酷（付费）"_gbk), "优酷（付费）"_gbk);  // full-width brackets stay
}

// Uses the default fixtures folder, where the movie pages live under /movies/.
class MovieSourcesTest : public PortalFixture {
 protected:
  // Swaps in a new control model and effects recorder, so each pass starts with empty lists and no
  // messages.
  void Fresh() {
    ctx_.ui = std::make_shared<ControlModel>();
    effects_ = std::make_shared<RecordingEffects>();
    ctx_.effects = effects_;
  }
  // Opens the movie at `path` from the newest-movies list or a search result.
  void Open(OpenedFrom from, const char* path) {
    // The newest-movies path selects a row with a relative detail path, goes through the
    // double-click handler and then waits.
    if (from == OpenedFrom::CatalogueList) {
      SelectNewRow(ui(), NewMovieEntry{.detailPath = path, .title = "长河"_gbk});
      OnNewMovieDoubleClicked(ctx_);
      Settle();
    } else {
      SelectNewRow(ui(), SearchResult{.detailAddress = portal_->Base() + path,
                                      .category = "1",
                                      .title = "长河"_gbk});
      // The search path calls LoadMovieSources directly with no Settle after it, so the checks
      // expect the list to be filled when it returns.
      LoadMovieSources(ctx_, OpenedFrom::SearchResult);
    }
  }
};

TEST_F(MovieSourcesTest, ListsLinksThatEndTheirLine) {
  // Three of four links end their line with CR LF; addresses stop after the
  // last "html"; the paid mark goes, a name made of it alone leaves nothing.
  for (OpenedFrom from : {OpenedFrom::CatalogueList, OpenedFrom::SearchResult}) {
    Fresh();
    // A stale row that must be replaced by the load.
    ui().AppendRow(names::SourceList);
    Open(from, "/movies/m1.html");
    // Rows from the newest-movies list start with eight spaces before the title, while search rows
    // do not; both put two spaces after the title.
    Text prefix = from == OpenedFrom::CatalogueList ? "        长河  "_gbk : "长河  "_gbk;
    // The third name was only the paid mark, so the label is the prefix alone, and its address
    // runs to the last "html" even past a "#".
    EXPECT_EQ(ui().Rows(names::SourceList),
              (Rows{{"", prefix + "腾讯视频"_gbk, "http://v.example/m/qq1.html"},
                    {"", prefix + "优酷"_gbk, "http://v.example/m/yk.html"},
                    {"", prefix, "http://v.example/m/sh.html#a.html"}}))
        << (from == OpenedFrom::CatalogueList ? "newest movies" : "search");
    EXPECT_TRUE(effects_->Messages().empty());
  }
}

// Opening a newest movie turns DetailPages to page 1 and hides the site and episode lists, even
// though the test made them visible first.
TEST_F(MovieSourcesTest, NewestMovieTurnsToTheFullWidthList) {
  ui().SetVisible(names::SiteList, true);
  ui().SetVisible(names::EpisodeList, true);
  Open(OpenedFrom::CatalogueList, "/movies/m1.html");
  EXPECT_EQ(ui().CurrentPage(names::DetailPages), 1);
  EXPECT_FALSE(ui().IsVisible(names::SiteList));
  EXPECT_FALSE(ui().IsVisible(names::EpisodeList));
  EXPECT_TRUE(ui().IsVisible(names::SourceList));
}

// Each origin has its own message, and a page with no sources and a missing page both give it. The
// list is emptied and the message title is "信息：".
TEST_F(MovieSourcesTest, NoSourceEmptiesTheListWithTheVariantsMessage) {
  const std::vector<std::pair<OpenedFrom, const char*>> cases = {
      {OpenedFrom::CatalogueList, "暂不支持该视频！"},
      {OpenedFrom::SearchResult, "暂不支持该视频或该视频还没上映！"},
  };
  for (const auto& [from, message] : cases) {
    for (const char* path : {"/movies/none.html", "/movies/missing.html"}) {
      SCOPED_TRACE(std::string(message) + path);
      Fresh();
      ui().AppendRow(names::SourceList);
      Open(from, path);
      EXPECT_EQ(ui().RowCount(names::SourceList), 0);
      ASSERT_EQ(effects_->Messages().size(), 1u);
      EXPECT_EQ(effects_->Messages()[0].text, Utf8ToText(message));
      EXPECT_EQ(effects_->Messages()[0].title, "信息："_gbk);
      EXPECT_EQ(effects_->Messages()[0].flags, 64);
    }
  }
}

}  // namespace
}  // namespace yz::testing
