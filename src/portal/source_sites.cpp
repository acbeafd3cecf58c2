/*
 * Fills the site list of a series in one of two ways. From a hot series double-click, the page is
 * fetched on the window thread through RunBlocking. From a category "2" or "4" search result, the
 * rows come through LoadRows. Each path takes the list with a ListLoad and writes nothing more,
 * and shows no message, once a newer load owns the list or the program is shutting down. The file
 * also maps site codes to the names from kSiteNames.
 */
#include "portal/source_sites.h"

#include <string_view>
#include <vector>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "controls/select_page.h"
#include "portal/reader_loads.h"
#include "portal/readers.h"
#include "portal/reader_table.h"
#include "portal/site_names.h"

namespace yz {
using namespace literals;

namespace {

void ShowNoSiteMessage(const Context& ctx) {
  ctx.effects->ShowMessage("暂不支持该视频！"_gbk, kMbIconInformation, Text{});
}

}  // namespace

Text SiteDisplayName(const Text& siteCode) {
  // Exact-case codes are replaced first, one by one; then the others, case
  // ignored, in one pass.
  Text name = siteCode;
  std::vector<ReplacePair> anyCase;
  for (const SiteName& site : kSiteNames) {
    // A site whose name equals its code, such as levp, is shown by its code and needs no
    // replacement.
    if (std::string_view(site.code) == site.name) continue;
    ReplacePair pair{site.code, Utf8ToText(site.name)};
    if (site.exactCase) {
      // For example, "qiyi" is replaced only when it appears in exactly that case, and before any
      // case-ignoring pass.
      name = ReplaceMany(name, std::nullopt, 1, true, {pair});
    } else {
      anyCase.push_back(pair);
    }
  }
  return ReplaceMany(name, anyCase);
}

std::vector<SourceSite> ParseSitePage(SiteScope scope, const Text& page) {
  return SiteReader(scope).Read(page).rows;
}

int FillSiteList(ControlModel& ui, const ListLoad& load, SiteScope scope, const Text& page) {
  std::vector<SourceSite> rows = ParseSitePage(scope, page);
  for (const SourceSite& site : rows) {
    if (ui.Append(load, site) < 0) break;  // a newer load owns the list
  }
  // Returns the number of sites parsed, not the number appended, so a superseded load still counts
  // as having found sites.
  return static_cast<int>(rows.size());
}

void OpenHotSeries(const Context& ctx) {
  ControlModel& ui = *ctx.ui;
  ShowSeriesLists(ui, true);
  ListLoad sites = ui.BeginLoad(names::SiteList);
  ui.DeleteAllRows(names::EpisodeList);
  SelectPage(ui, 1);
  ui.SetText(names::SeriesMarkerBox, "推荐电视剧"_gbk);

  Text address = SelectedTitle(ui, ctx.addresses, names::HotSeriesList).detailAddress;
  Text page;
  ctx.effects->RunBlocking([&] { page = FetchPageFor(ctx, address); });

  // Any site found ends here, even if a newer load stopped the appending, so no message is shown.
  if (FillSiteList(ui, sites, SiteScope::ServerDataBlock, page) > 0) return;
  if (!ui.IsCurrent(sites) || ShuttingDown(ctx)) return;
  ShowNoSiteMessage(ctx);
  // Another series may have been opened while the box was up.
  if (!ui.IsCurrent(sites)) return;
  ui.SetVisible(names::SiteList, false);
  ui.SetVisible(names::EpisodeList, false);
}

void RunSeriesSites(const Context& ctx, const ListLoad& load, const SearchResult& result) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;
  // The second series kind names its sites anywhere in the page.
  SiteScope scope = result.category == "2" ? SiteScope::ServerDataBlock : SiteScope::WholePage;
  if (!LoadRows(ctx, load, SiteReader(scope), {.detailAddress = result.detailAddress, .namedIn = names::ResultsList}).rows.empty()) return;
  if (ui.IsCurrent(load) && !ShuttingDown(ctx)) ShowNoSiteMessage(ctx);
}

void LoadSeriesSites(const Context& ctx) {
  SearchResult result = ctx.ui->Selected<SearchResult>();
  // Only categories "2" and "4" have source sites; any other row returns before the site list is
  // taken.
  if (result.category != "2" && result.category != "4") return;
  RunSeriesSites(ctx, ctx.ui->BeginLoad(names::SiteList), result);
}

}  // namespace yz
