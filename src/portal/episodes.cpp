#include "portal/episodes.h"

#include <string_view>

#include "portal/page_parsing.h"
#include "portal/reader_loads.h"
#include "portal/reader_table.h"
#include "portal/series_lists.h"
#include "portal/site_names.h"

namespace yz {
using namespace literals;

namespace {

bool IsSupportedSite(const Text& siteName) {
  for (const SiteName& s : kSiteNames) {
    if (siteName == Utf8ToText(s.name)) return true;
  }
  return false;
}

void StartEpisodeLoad(const Context& ctx, EpisodeSource source) {
  EpisodeRequest request = ReadEpisodeRequest(*ctx.ui, ctx.addresses, source);
  ListLoad load = ctx.ui->BeginLoad(names::EpisodeList);
  ctx.workers->Start([ctx, load, request] { RunEpisodeLoad(ctx, load, request); });
}

}  // namespace

std::optional<Text> SiteCodeFor(const Text& siteName, EpisodeSource source) {
  for (const SiteName& s : kSiteNames) {
    if (siteName != Utf8ToText(s.name)) continue;
    if (source == EpisodeSource::SearchCategory4 && Text(s.code) == "levp") return std::nullopt;
    return Text(s.code);
  }
  return std::nullopt;
}

Text SeriesId(const Text& detailAddress) {
  // '/' is never the trail byte of a GBK character, so a byte search is safe.
  std::size_t slash = detailAddress.rfind('/');
  Text file = slash == Text::npos ? detailAddress : detailAddress.substr(slash + 1);
  return TextBefore(file, ".html");
}

EpisodeRequest ReadEpisodeRequest(const ControlModel& ui, const Addresses& addresses,
                                  EpisodeSource source) {
  const char* list = source == EpisodeSource::HotSeries ? names::HotSeriesList : names::ResultsList;
  OpenedTitle opened = SelectedTitle(ui, addresses, list);
  return {.source = source,
          .detailAddress = std::move(opened.detailAddress),
          .title = std::move(opened.title),
          .siteName = ui.Selected<SourceSite>().name};
}

Text EpisodePageAddress(const Text& portalBase, const Text& siteCode, const Text& seriesId,
                        EpisodeSource source) {
  return EpisodePageAddress(portalBase, siteCode, seriesId,
                            source == EpisodeSource::SearchCategory4 ? "4" : "2");
}

Text EpisodePageAddress(const Text& portalBase, const Text& siteCode, const Text& seriesId,
                        const char* category) {
  return portalBase + "/cover/switchsite?site=" + siteCode + "&id=" + seriesId + "&category=" + category;
}

Text EpisodeAddressBeforeQuery(std::string_view href) {
  std::size_t question = FindText(href, "?");  // as TextBefore: empty when absent or first
  return question <= 1 ? Text{} : Text(href.substr(0, question - 1));
}

std::vector<Episode> ParseEpisodePage(const Text& page, const Text& title, EpisodeSource source) {
  return EpisodeReader(source).Read(page, {.title = title}).rows;
}

void RunEpisodeLoad(const Context& ctx, const ListLoad& load, const EpisodeRequest& request) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;  // a newer load started before this one ran
  ctx.episodesLoading->Show(ui, load);
  if (std::optional<Text> code = SiteCodeFor(request.siteName, request.source)) {
    LoadRows(ctx, load, EpisodeReader(request.source),
             {.detailAddress = request.detailAddress, .siteCode = *code, .title = request.title});
  }
  // Without a request form (levp for the second kind) there is nothing to
  // wait for either: the picture goes as well.
  ctx.episodesLoading->Hide(ui, load);
}

void LoadEpisodes(const Context& ctx, EpisodeSource source) {
  EpisodeRequest request = ReadEpisodeRequest(*ctx.ui, ctx.addresses, source);
  RunEpisodeLoad(ctx, ctx.ui->BeginLoad(names::EpisodeList), request);
}

void OnSiteChosen(const Context& ctx) {
  ControlModel& ui = *ctx.ui;
  Text siteName = ui.Selected<SourceSite>().name;
  if (siteName.empty()) return;
  if (!IsSupportedSite(siteName)) {
    ctx.effects->ShowMessage("暂不支持该视频源！"_gbk, kMbIconInformation, Text{});
    return;
  }
  // Three independent tests: after a hot series has been opened its marker
  // stays, so a search result's site can start two loads; the later wins.
  Text category = ui.Selected<SearchResult>().category;
  if (category == "2") StartEpisodeLoad(ctx, EpisodeSource::SearchCategory2);
  if (category == "4") StartEpisodeLoad(ctx, EpisodeSource::SearchCategory4);
  if (ui.GetText(names::SeriesMarkerBox) == "推荐电视剧"_gbk)
    StartEpisodeLoad(ctx, EpisodeSource::HotSeries);
}

}  // namespace yz
