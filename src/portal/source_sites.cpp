#include "portal/source_sites.h"

#include <string_view>
#include <vector>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "controls/select_page.h"
#include "portal/readers.h"
#include "portal/site_names.h"
#include "text/regex_matcher.h"

namespace yz {
using namespace literals;

namespace {

// ---- how a site page reads ----
// A series' own sites lie between these two.
const char* const kServerDataStart = "var serverdata";
const char* const kServerDataEnd = "playtype";
// The last letter of each code repeats lazily up to the closing quote, so
// "qqq" and "img" are codes too.
const char* const kSitePattern =
    R"re({"ensite":"(qq*?|youku*?|qiyi*?|imgo*?|levp*?|sohu*?|leshi*?|PPTV*?)",)re";

void ShowNoSiteMessage(const Context& ctx) {
  ctx.effects->ShowMessage("暂不支持该视频！"_gbk, kMbIconInformation, Text{});
}

}  // namespace

Text SeriesSiteBlock(const Text& page) { return TextBetween(page, kServerDataStart, kServerDataEnd); }

Text SiteDisplayName(const Text& siteCode) {
  // Exact-case codes are replaced first, one by one; then the others, case
  // ignored, in one pass.
  Text name = siteCode;
  std::vector<ReplacePair> anyCase;
  for (const SiteName& site : kSiteNames) {
    if (std::string_view(site.code) == site.name) continue;
    ReplacePair pair{site.code, Utf8ToText(site.name)};
    if (site.exactCase) {
      name = ReplaceMany(name, std::nullopt, 1, true, {pair});
    } else {
      anyCase.push_back(pair);
    }
  }
  return ReplaceMany(name, anyCase);
}

std::vector<SourceSite> ParseSitePage(SiteScope scope, const Text& page) {
  RegexMatcher matcher;
  matcher.Create(kSitePattern, scope == SiteScope::ServerDataBlock ? SeriesSiteBlock(page) : page);
  const int count = matcher.MatchCount();
  std::vector<SourceSite> rows;
  rows.reserve(count);
  for (int i = 1; i <= count; ++i) rows.push_back({.name = SiteDisplayName(matcher.SubMatchText(i, 1))});
  return rows;
}

int FillSiteList(ControlModel& ui, const ListLoad& load, SiteScope scope, const Text& page) {
  std::vector<SourceSite> rows = ParseSitePage(scope, page);
  for (const SourceSite& site : rows) {
    if (ui.Append(load, site) < 0) break;  // a newer load owns the list
  }
  return static_cast<int>(rows.size());
}

void OpenHotSeries(const Context& ctx) {
  ControlModel& ui = *ctx.ui;
  ShowSeriesLists(ui, true);
  ListLoad sites = ui.BeginLoad(names::SiteList);
  ui.DeleteAllRows(names::EpisodeList);
  SelectPage(ui, 1);
  ui.SetText(names::SeriesMarkerBox, "推荐电视剧"_gbk);

  Text address = DetailAddress(ctx.addresses, ui.Selected<HotSeriesEntry>());
  Text page;
  ctx.effects->RunBlocking([&] { page = FetchPageFor(ctx, address); });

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
  Text page = FetchListPageFor(ctx, result.detailAddress, load);
  // The second series kind names its sites anywhere in the page.
  SiteScope scope = result.category == "2" ? SiteScope::ServerDataBlock : SiteScope::WholePage;
  if (FillSiteList(ui, load, scope, page) > 0) return;
  if (ui.IsCurrent(load) && !ShuttingDown(ctx)) ShowNoSiteMessage(ctx);
}

void LoadSeriesSites(const Context& ctx) {
  SearchResult result = ctx.ui->Selected<SearchResult>();
  if (result.category != "2" && result.category != "4") return;
  RunSeriesSites(ctx, ctx.ui->BeginLoad(names::SiteList), result);
}

}  // namespace yz
