// The detail panel: poster, name line and synopsis for a pressed search
// result or catalogue row, by profile; labels kept when nothing is found.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;

const char* const kPosterPath = "/details/poster.gif";

std::string FixtureBytes(const std::string& path) {
  std::ifstream in(std::string(PORTAL_FIXTURES) + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string PosterBytes() { return FixtureBytes(kPosterPath); }

class DetailsTest : public PortalFixture {
 protected:
  void SetUp() override {
    PortalFixture::SetUp();
    ui().SetText(names::CastLabel, "旧演员"_gbk);
    ui().SetText(names::SynopsisLabel, "旧简介"_gbk);
  }
  // The list then holds this row alone, selected.
  template <class Row>
  void PutOnlyRow(const Row& row) {
    ui().DeleteAllRows(Row::kList);
    SelectNewRow(ui(), row);
  }
  void PressResult(const char* category, const std::string& page) {
    PutOnlyRow(SearchResult{.posterAddress = portal_->Base() + kPosterPath,
                            .detailAddress = portal_->Base() + "/details/" + page,
                            .category = category});
    OnResultsPressed(ctx_);
    Settle();
  }
  void ExpectLabels(const char* names, const char* synopsis) {
    EXPECT_EQ(ui().GetText(names::CastLabel), Utf8ToText(names));
    EXPECT_EQ(ui().GetText(names::SynopsisLabel), Utf8ToText(synopsis));
  }
};

struct ProfileCase {
  const char* category;
  const char* page;
  const char* names;
  const char* synopsis;
};

TEST_F(DetailsTest, SearchResultFillsThePanelByCategory) {
  const ProfileCase cases[] = {
      {"1", "movie.html", "演员：  甲一   乙二", "简介：一部电影。"},
      {"2", "series.html", "演员：  丁四   戊五", "简介：\n  第一行\n  第二行  \n"},
      {"3", "variety.html", "主持：  己六   庚七", "简介：一档综艺。"},
      {"4", "directed.html", "导演：  辛八", "简介：导演版。"},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.category);
    ui().SetPicture(names::Poster, "");
    ui().SetCurrentPage(names::DetailPages, 2);
    PressResult(c.category, c.page);
    ExpectLabels(c.names, c.synopsis);
    EXPECT_EQ(ui().Picture(names::Poster), PosterBytes());
    EXPECT_EQ(ui().CurrentPage(names::DetailPages), 0);
  }
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(DetailsTest, ResultPressTurnsToTheInformationPageAtOnce) {
  ctx_.addresses.portalBase = "http://127.0.0.1:1";
  PutOnlyRow(SearchResult{.detailAddress = "http://127.0.0.1:1/x.html", .category = "2"});
  ui().SetCurrentPage(names::DetailPages, 1);
  OnResultsPressed(ctx_);
  EXPECT_EQ(ui().CurrentPage(names::DetailPages), 0);
  EXPECT_EQ(ui().TextColour(names::InfoLink), 0xFF0000u);
  Settle();
}

// Whatever keeps the page from giving a block and a match leaves both labels
// as they were; the poster still changes.
TEST_F(DetailsTest, LabelsStayWhenNothingIsFound) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "movie.html"},                     // no category: poster only
      {"7", "movie.html"},                    // unknown category
      {"1", "movie_without_sites.html"},      // no right marker after the cast
      {"3", "movie.html"},                    // no left marker for the profile
      {"1", "missing.html"},                  // a 404 page
  };
  for (const auto& [category, page] : cases) {
    SCOPED_TRACE(page);
    ui().SetPicture(names::Poster, "");
    PressResult(category, page);
    ExpectLabels("旧演员", "旧简介");
    EXPECT_EQ(ui().Picture(names::Poster), PosterBytes());
  }
}

TEST_F(DetailsTest, LastMatchOfTheBlockStands) {
  PressResult("2", "two_matches.html");
  ExpectLabels("演员：  壬九   癸十", "简介：第二段");
}

struct CatalogueCase {
  const char* list;
  int innerPage;
  const char* page;
  const char* names;
  const char* synopsis;
};

// A catalogue row: base + path, the list's own profile, and the 推荐 page
// stays in front.
TEST_F(DetailsTest, CatalogueRowFillsThePanelWhenItsTabIsCurrent) {
  const CatalogueCase cases[] = {
      {names::HotSeriesList, 0, "series.html", "演员：  丁四   戊五", "简介：\n  第一行\n  第二行  \n"},
      {names::NewMoviesList, 1, "movie.html", "演员：  甲一   乙二", "简介：一部电影。"},
      {names::HotVarietyList, 2, "variety.html", "主持：  己六   庚七", "简介：一档综艺。"},
  };
  ui().SetCurrentPage(names::DetailPages, 2);
  for (const CatalogueCase& c : cases) {
    SCOPED_TRACE(c.list);
    ui().SetPicture(names::Poster, "");
    ui().SetCurrentPage(names::CataloguePages, c.innerPage);
    const Text poster = portal_->Base() + kPosterPath;
    const Text path = std::string("/details/") + c.page;
    if (c.list == std::string(names::HotSeriesList)) {
      PutOnlyRow(HotSeriesEntry{.posterAddress = poster, .detailPath = path});
    } else if (c.list == std::string(names::NewMoviesList)) {
      PutOnlyRow(NewMovieEntry{.posterAddress = poster, .detailPath = path});
    } else {
      PutOnlyRow(HotVarietyEntry{.posterAddress = poster, .detailPath = path});
    }
    OnCataloguePressed(ctx_, c.list);
    Settle();
    ExpectLabels(c.names, c.synopsis);
    EXPECT_EQ(ui().Picture(names::Poster), PosterBytes());
    EXPECT_EQ(ui().CurrentPage(names::DetailPages), 2);
  }
}

TEST_F(DetailsTest, CatalogueRowOfAnotherTabChangesOnlyThePoster) {
  ui().SetCurrentPage(names::CataloguePages, 0);
  PutOnlyRow(NewMovieEntry{.posterAddress = portal_->Base() + kPosterPath,
                           .detailPath = "/details/movie.html"});
  OnCataloguePressed(ctx_, names::NewMoviesList);
  Settle();
  ExpectLabels("旧演员", "旧简介");
  EXPECT_EQ(ui().Picture(names::Poster), PosterBytes());
}

// A portal whose answers each take their own time, counting the requests
// in flight at once.
class TimedPortal {
 public:
  TimedPortal() : portal_(SamplePortal::Options{"/nonexistent", 0}) {}
  void Serve(const std::string& path, std::string body, int delayMs) {
    portal_.Server().Get(path, [this, body, delayMs](const httplib::Request&, httplib::Response& res) {
      const int now = ++inFlight_;
      int most = mostInFlight_.load();
      while (now > most && !mostInFlight_.compare_exchange_weak(most, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      --inFlight_;
      res.set_content(body, "text/html");
    });
  }
  bool Start() { return portal_.Start(0) > 0; }
  Text Url(const std::string& path) const { return portal_.Base() + path; }
  int MostInFlight() const { return mostInFlight_; }

 private:
  SamplePortal portal_;
  std::atomic<int> inFlight_{0};
  std::atomic<int> mostInFlight_{0};
};

TEST_F(DetailsTest, PosterAndPageAreRequestedSideBySide) {
  TimedPortal timed;
  timed.Serve("/poster", "POSTER", 200);
  timed.Serve("/page", FixtureBytes("/details/movie.html"), 200);
  ASSERT_TRUE(timed.Start());
  PutOnlyRow(SearchResult{.posterAddress = Utf8ToText(timed.Url("/poster")),
                          .detailAddress = Utf8ToText(timed.Url("/page")),
                          .category = "1"});
  OnResultsPressed(ctx_);
  Settle();
  EXPECT_EQ(timed.MostInFlight(), 2);
  ExpectLabels("演员：  甲一   乙二", "简介：一部电影。");
  EXPECT_EQ(ui().Picture(names::Poster), "POSTER");
}

// Two quick clicks on two titles whose pages answer in the reverse order:
// the first title's page comes last. The panel ends showing the second title
// whole, never its poster beside the first title's names and synopsis.
TEST_F(DetailsTest, ANewerClickSupersedesAnOlderPanelLoad) {
  struct Title {
    const char* path;
    const char* category;
    int posterMs, pageMs;
  };
  const Title first{"/details/movie.html", "1", 0, 600};
  const Title second{"/details/series.html", "2", 150, 0};
  TimedPortal timed;
  for (const Title* t : {&first, &second}) {
    timed.Serve(std::string(t->path) + ".poster", std::string("POSTER OF ") + t->path, t->posterMs);
    timed.Serve(t->path, FixtureBytes(t->path), t->pageMs);
  }
  ASSERT_TRUE(timed.Start());

  // Both rows in the list; each click selects its row before the press.
  const ListLoad load = ui().BeginLoad(names::ResultsList);
  for (const Title* t : {&first, &second}) {
    ui().Append(load, SearchResult{.posterAddress = Utf8ToText(timed.Url(std::string(t->path) + ".poster")),
                                   .detailAddress = Utf8ToText(timed.Url(t->path)),
                                   .category = t->category});
  }
  for (int row : {0, 1}) {
    ui().SetSelectedRow(names::ResultsList, row);
    OnResultsPressed(ctx_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  Settle();
  ExpectLabels("演员：  丁四   戊五", "简介：\n  第一行\n  第二行  \n");
  EXPECT_EQ(ui().Picture(names::Poster), "POSTER OF /details/series.html");
}

}  // namespace
}  // namespace yz::testing
