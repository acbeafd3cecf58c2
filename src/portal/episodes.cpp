#include "portal/episodes.h"

#include <array>
#include <cstring>
#include <string_view>

#include "controls/page_requests.h"
#include "portal/page_parsing.h"
#include "portal/series_lists.h"
#include "portal/site_names.h"
#include "text/regex_matcher.h"

namespace yz {
using namespace literals;

namespace {

// ---- how an episode page reads (UTF-8) ----
// The episode links lie between the block start and "error", after escapes
// are decoded. Groups: 1 episode number, 2 link target.
const char* const kEpisodeBlockStart = "<div class=#引号num-tab-main g-clear js-tab";
const char* const kEpisodeBlockEnd = "error";
const char* const kEpisodePattern = R"re(<a data-num="(.*?)" data-daochu="to=.*?" href="(.*?)">)re";
// An episode's label: the title, then these around its number.
const char* const kBeforeNumber = "第";
const char* const kAfterNumber = "集";

bool IsSupportedSite(const Text& siteName) {
  for (const SiteName& s : kSiteNames) {
    if (siteName == Utf8ToText(s.name)) return true;
  }
  return false;
}

// The episode's page address as the source keeps it: up to the first "?" for
// the TV series (empty when there is none), whole for the second kind.
Text EpisodeAddress(std::string_view href, EpisodeSource source) {
  if (source == EpisodeSource::SearchCategory4) return Text(href);
  std::size_t question = FindText(href, "?");  // as TextBefore: empty when absent or first
  return question <= 1 ? Text{} : Text(href.substr(0, question - 1));
}

// title + "第" + number + "集", sized once and copied in.
Text EpisodeLabel(std::string_view title, std::string_view before, std::string_view number,
                  std::string_view after) {
  Text label(title.size() + before.size() + number.size() + after.size(), '\0');
  char* out = label.data();
  for (std::string_view part : {title, before, number, after}) {
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  return label;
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
  EpisodeRequest request;
  request.source = source;
  if (source == EpisodeSource::HotSeries) {
    HotSeriesEntry row = ui.Selected<HotSeriesEntry>();
    request.detailAddress = DetailAddress(addresses, row);
    request.title = row.title;
  } else {
    SearchResult row = ui.Selected<SearchResult>();
    request.detailAddress = row.detailAddress;
    request.title = row.title;
  }
  request.siteName = ui.Selected<SourceSite>().name;
  return request;
}

Text EpisodePageAddress(const Text& portalBase, const Text& siteCode, const Text& seriesId,
                        EpisodeSource source) {
  Text category = source == EpisodeSource::SearchCategory4 ? "&category=4" : "&category=2";
  return portalBase + "/cover/switchsite?site=" + siteCode + "&id=" + seriesId + category;
}

std::vector<Episode> ParseEpisodePage(const Text& page, const Text& title, EpisodeSource source) {
  static const Text kBlockStart = Utf8ToText(kEpisodeBlockStart);
  static const Text kBefore = Utf8ToText(kBeforeNumber);
  static const Text kAfter = Utf8ToText(kAfterNumber);
  RegexMatcher matcher;
  matcher.Create(kEpisodePattern, TextBetween(UnescapeText(page), kBlockStart, kEpisodeBlockEnd));
  const int count = matcher.MatchCount();
  std::vector<Episode> rows;
  rows.reserve(count);
  for (int i = 1; i <= count; ++i) {
    rows.push_back({.title = EpisodeLabel(title, kBefore, matcher.SubMatchView(i, 1), kAfter),
                    .address = EpisodeAddress(matcher.SubMatchView(i, 2), source)});
  }
  return rows;
}

void RunEpisodeLoad(const Context& ctx, const ListLoad& load, const EpisodeRequest& request) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;  // a newer load started before this one ran
  ctx.episodesLoading->Show(ui, load);
  if (std::optional<Text> code = SiteCodeFor(request.siteName, request.source)) {
    Text address = EpisodePageAddress(ctx.addresses.portalBase, *code,
                                      SeriesId(request.detailAddress), request.source);
    for (const Episode& episode :
         ParseEpisodePage(FetchListPageFor(ctx, address, load), request.title, request.source)) {
      if (ui.Append(load, episode) < 0) break;
    }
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
