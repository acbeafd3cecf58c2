#include "portal/movie_sources.h"

#include "controls/page_requests.h"
#include "controls/select_page.h"
#include "portal/page_parsing.h"
#include "portal/series_lists.h"
#include "text/regex_matcher.h"

namespace yz {
using namespace literals;

namespace {

// ---- how a movie page reads (UTF-8) ----
// Dropped from a source's name.
const char* const kPaidMark = "(付费)";
// A link counts only when its closing tag ends the line: the pattern ends in
// a carriage return. Group 1 runs up to the last "html" of the address.
const char* const kSourcePattern =
    R"re(<a data-daochu=".*?" class=".*?" href="(.*html).*">(.*?)</a>)re" "\r";

}  // namespace

Text SourceName(const Text& linkText) {
  return ReplaceMany(linkText, std::nullopt, 1, true, {{Utf8ToText(kPaidMark), Text{}}});
}

std::vector<MovieSource> ParseMovieSourcePage(const Text& page, const Text& labelPrefix) {
  RegexMatcher matcher;
  matcher.Create(kSourcePattern, page);
  const int count = matcher.MatchCount();
  std::vector<MovieSource> rows;
  rows.reserve(count);
  for (int i = 1; i <= count; ++i) {
    rows.push_back({.name = labelPrefix + SourceName(matcher.SubMatchText(i, 2)),
                    .address = matcher.SubMatchText(i, 1)});
  }
  return rows;
}

MovieSourceRequest ReadMovieSourceRequest(const ControlModel& ui, const Addresses& addresses,
                                          OpenedFrom from) {
  MovieSourceRequest request;
  request.from = from;
  if (from == OpenedFrom::CatalogueList) {
    NewMovieEntry row = ui.Selected<NewMovieEntry>();
    request.detailAddress = DetailAddress(addresses, row);
    request.labelPrefix = "        " + row.title + "  ";
  } else {
    SearchResult row = ui.Selected<SearchResult>();
    request.detailAddress = row.detailAddress;
    request.labelPrefix = row.title + "  ";
  }
  return request;
}

void RunMovieSources(const Context& ctx, const ListLoad& load, const MovieSourceRequest& request) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;
  // Opened from a search result, the lists were arranged before the start.
  if (request.from == OpenedFrom::CatalogueList) ShowSeriesLists(ui, false);
  std::vector<MovieSource> rows = ParseMovieSourcePage(FetchListPageFor(ctx, request.detailAddress, load), request.labelPrefix);
  if (rows.empty()) {
    if (!ui.IsCurrent(load) || ShuttingDown(ctx)) return;
    Text message = request.from == OpenedFrom::CatalogueList ? "暂不支持该视频！"_gbk
                                                             : "暂不支持该视频或该视频还没上映！"_gbk;
    ctx.effects->ShowMessage(message, kMbIconInformation, Text{});
    return;
  }
  for (const MovieSource& source : rows) {
    if (ui.Append(load, source) < 0) break;
  }
}

void LoadMovieSources(const Context& ctx, OpenedFrom from) {
  MovieSourceRequest request = ReadMovieSourceRequest(*ctx.ui, ctx.addresses, from);
  RunMovieSources(ctx, ctx.ui->BeginLoad(names::SourceList), request);
}

void OnNewMovieDoubleClicked(const Context& ctx) {
  SelectPage(*ctx.ui, 1);
  MovieSourceRequest request = ReadMovieSourceRequest(*ctx.ui, ctx.addresses, OpenedFrom::CatalogueList);
  ListLoad load = ctx.ui->BeginLoad(names::SourceList);
  ctx.workers->Start([ctx, load, request] { RunMovieSources(ctx, load, request); });
}

}  // namespace yz
