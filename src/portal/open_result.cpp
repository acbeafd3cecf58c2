/*
 * Opens the selected search result by its category text. Every category first restarts the site
 * list's load. Then "2" and "4" start a series-site worker, "3" a variety-issue worker and "1" a
 * movie-source worker, each after the series lists are shown or hidden and page 1 is selected.
 */
#include "controls/select_page.h"
#include "portal/movie_sources.h"
#include "portal/readers.h"
#include "portal/series_lists.h"
#include "portal/source_sites.h"
#include "portal/variety_issues.h"

namespace yz {

void OpenSearchResult(const Context& ctx) {
  ControlModel& ui = *ctx.ui;
  // Emptied whatever the category; a site load still running is cut off.
  ListLoad sites = ui.BeginLoad(names::SiteList);
  SearchResult result = ui.Selected<SearchResult>();
  const Text& category = result.category;

  // Any other category, including the empty one the shows pattern allows, gets nothing beyond the
  // restarted site load.
  if (category == "2" || category == "4") {
    ShowSeriesLists(ui, true);
    SelectPage(ui, 1);
    ctx.workers->Start([ctx, sites, result] { RunSeriesSites(ctx, sites, result); });
  } else if (category == "3") {
    ShowSeriesLists(ui, false);
    SelectPage(ui, 1);
    ListLoad issues = ui.BeginLoad(names::SourceList);
    Text address = result.detailAddress;
    ctx.workers->Start([ctx, issues, address] {
      RunVarietyIssues(ctx, issues, OpenedFrom::SearchResult, address);
    });
  } else if (category == "1") {
    ShowSeriesLists(ui, false);
    SelectPage(ui, 1);
    MovieSourceRequest request = ReadMovieSourceRequest(ui, ctx.addresses, OpenedFrom::SearchResult);
    ListLoad sources = ui.BeginLoad(names::SourceList);
    ctx.workers->Start([ctx, sources, request] { RunMovieSources(ctx, sources, request); });
  }
}

}  // namespace yz
