// Variety issues from the hot-variety list and from a search result.
#include <map>
#include <string>
#include <vector>

#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;
using Rows = std::vector<std::vector<Text>>;



class VarietyTest : public PortalFixture {
 protected:
  void OpenHot(const char* path) {
    SelectNewRow(ui(), HotVarietyEntry{.detailPath = path});
    OnHotVarietyDoubleClicked(ctx_);
    Settle();
  }
  void OpenSearched(const char* path) {
    SelectNewRow(ui(), SearchResult{.detailAddress = portal_->Base() + path, .category = "3"});
    LoadVarietyIssues(ctx_, OpenedFrom::SearchResult);
  }
};

// Hint then title with nothing between; the query after "html" dropped; the
// item with one space after "<li" and the second year's list not read.
const Rows kIssues = {
    {"", "2024-01-05第一期"_gbk, "http://v.example/z/1.html"},
    {"", "2024-01-12第二期"_gbk, "http://v.example/z/2.html"},
};

TEST_F(VarietyTest, HotVarietyListsTheFirstYearOnThePage) {
  ui().SetVisible(names::SiteList, true);
  ui().AppendRow(names::SourceList);
  OpenHot("/variety/v1.html");
  EXPECT_EQ(ui().Rows(names::SourceList), kIssues);
  EXPECT_EQ(ui().CurrentPage(names::DetailPages), 1);
  EXPECT_TRUE(ui().IsVisible(names::SourceList));
  EXPECT_FALSE(ui().IsVisible(names::SiteList));
  EXPECT_FALSE(ui().IsVisible(names::EpisodeList));
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(VarietyTest, SearchResultFillsAlikeAndLeavesTheLayout) {
  ui().SetVisible(names::SiteList, true);
  OpenSearched("/variety/v1.html");
  EXPECT_EQ(ui().Rows(names::SourceList), kIssues);
  EXPECT_TRUE(ui().IsVisible(names::SiteList));
  EXPECT_FALSE(ui().IsVisible(names::SourceList));
}

TEST_F(VarietyTest, NoYearListGivesAnEmptyListAndNoMessage) {
  ui().AppendRow(names::SourceList);
  OpenHot("/variety/none.html");
  EXPECT_EQ(ui().RowCount(names::SourceList), 0);
  ui().AppendRow(names::SourceList);
  OpenSearched("/variety/missing.html");
  EXPECT_EQ(ui().RowCount(names::SourceList), 0);
  EXPECT_TRUE(effects_->Messages().empty());
}

}  // namespace
}  // namespace yz::testing
