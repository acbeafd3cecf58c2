// Opening a search result: the dispatch by category code.
#include <map>
#include <string>
#include <vector>

#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;


// Fills the results list cell by cell, so the test controls exactly what OpenSearchResult reads.
class OpenResultTest : public PortalFixture {
 protected:
  void Fresh() {
    ctx_.ui = std::make_shared<ControlModel>();
    effects_ = std::make_shared<RecordingEffects>();
    ctx_.effects = effects_;
  }
  // Rows left by an earlier opening.
  void PutEarlierRows() {
    int r = ui().AppendRow(names::SiteList);
    ui().SetCell(names::SiteList, r, 1, "old");
    r = ui().AppendRow(names::SourceList);
    ui().SetCell(names::SourceList, r, 1, "old");
  }
  // Writes the address, category and title into columns 3, 4 and 5 and selects the row; these are
  // the cells OpenSearchResult reads.
  void PutResult(const std::string& path, const std::string& category) {
    int row = ui().AppendRow(names::ResultsList);
    ui().SetCell(names::ResultsList, row, 3, portal_->Base() + path);
    ui().SetCell(names::ResultsList, row, 4, category);
    ui().SetCell(names::ResultsList, row, 5, "标题"_gbk);
    ui().SetSelectedRow(names::ResultsList, row);
  }
};

TEST_F(OpenResultTest, EachCategoryArrangesThePageAndFillsItsList) {
  struct Case {
    const char* category;
    const char* path;
    bool seriesLists;  // 2 and 3 shown, 4 hidden; else the other way round
    int sites, sources;
    std::string firstSource;
  };
  // Categories "2" and "4" fill the site list and leave the old source row. Categories "3" and "1"
  // leave no sites and replace the sources. The first movie source reads title + two spaces + site
  // name.
  const std::vector<Case> cases = {
      {"2", "/sites/three.html", true, 3, 1, "old"},
      {"4", "/sites/outside.html", true, 2, 1, "old"},
      {"3", "/variety/v1.html", false, 0, 2, "2024-01-05第一期"_gbk},
      {"1", "/movies/m1.html", false, 0, 3, "标题  腾讯视频"_gbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    Fresh();
    PutEarlierRows();
    // Each list starts with the opposite of its expected visibility, so the checks show
    // OpenSearchResult actually switches them.
    ui().SetVisible(names::SiteList, !c.seriesLists);
    ui().SetVisible(names::EpisodeList, !c.seriesLists);
    ui().SetVisible(names::SourceList, c.seriesLists);
    PutResult(c.path, c.category);
    OpenSearchResult(ctx_);
    // The handler arranges the page before any row arrives.
    EXPECT_EQ(ui().CurrentPage(names::DetailPages), 1);
    EXPECT_EQ(ui().IsVisible(names::SiteList), c.seriesLists);
    EXPECT_EQ(ui().IsVisible(names::EpisodeList), c.seriesLists);
    EXPECT_EQ(ui().IsVisible(names::SourceList), !c.seriesLists);
    Settle();

    // After settling, the list that the category does not fill still holds its "old" row or stays
    // empty.
    EXPECT_EQ(ui().RowCount(names::SiteList), c.sites);
    EXPECT_EQ(ui().RowCount(names::SourceList), c.sources);
    EXPECT_EQ(ui().Cell(names::SourceList, 0, 1), c.firstSource);
    EXPECT_TRUE(effects_->Messages().empty());
  }
}

// With an empty category, or with no row selected, only the site list is emptied. The source list
// keeps its row, the page stays at 0, and both lists are hidden.
TEST_F(OpenResultTest, NoCategoryOnlyEmptiesTheSiteList) {
  for (bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "empty category" : "no row selected");
    Fresh();
    PutEarlierRows();
    PutResult("/movies/m1.html", "");
    if (!selected) {
      // The unselected row gets category "1", so any opening here would have to come from reading
      // an unselected row; the checks show none happens.
      ui().SetCell(names::ResultsList, 0, 4, "1");
      ui().SetSelectedRow(names::ResultsList, -1);
    }
    OpenSearchResult(ctx_);
    Settle();
    EXPECT_EQ(ui().RowCount(names::SiteList), 0);
    EXPECT_EQ(ui().RowCount(names::SourceList), 1);
    EXPECT_EQ(ui().CurrentPage(names::DetailPages), 0);
    EXPECT_FALSE(ui().IsVisible(names::SiteList));
    EXPECT_FALSE(ui().IsVisible(names::SourceList));
    EXPECT_TRUE(effects_->Messages().empty());
  }
}

}  // namespace
}  // namespace yz::testing
