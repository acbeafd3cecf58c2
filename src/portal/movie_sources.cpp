/*
 * Turns a selected movie row into a source-list load. ReadMovieSourceRequest copies the detail
 * address and a label prefix out of the selected row, and BeginLoad takes the source list.
 * RunMovieSources then fetches the detail page, reads its links through MovieSourceReader and
 * appends them while the load stays current. OnNewMovieDoubleClicked runs that step on a worker,
 * and LoadMovieSources runs it on the calling thread. The request is read before the worker
 * starts, so the worker works from its captured copy rather than the selection.
 */
#include "portal/movie_sources.h"

#include "controls/select_page.h"
#include "portal/page_parsing.h"
#include "portal/reader_loads.h"
#include "portal/reader_table.h"
#include "portal/series_lists.h"

namespace yz {
using namespace literals;

namespace {

// Dropped from a source's name.
const char* const kPaidMark = "(付费)";

}  // namespace

Text SourceName(const Text& linkText) {
  // Only the paid mark is replaced, by empty text; the rest of the link text stays.
  return ReplaceMany(linkText, std::nullopt, 1, true, {{Utf8ToText(kPaidMark), Text{}}});
}

std::vector<MovieSource> ParseMovieSourcePage(const Text& page, const Text& labelPrefix) {
  // The match count and any miss are dropped; only the rows are returned.
  return MovieSourceReader().Read(page, {.label = labelPrefix}).rows;
}

MovieSourceRequest ReadMovieSourceRequest(const ControlModel& ui, const Addresses& addresses,
                                          OpenedFrom from) {
  const bool catalogue = from == OpenedFrom::CatalogueList;
  OpenedTitle opened = SelectedTitle(ui, addresses, catalogue ? names::NewMoviesList : names::ResultsList);
  MovieSourceRequest request;
  request.from = from;
  request.detailAddress = opened.detailAddress;
  // From the newest-movies list the label is indented by eight spaces.
  request.labelPrefix = (catalogue ? "        " : "") + opened.title + "  ";
  return request;
}

void RunMovieSources(const Context& ctx, const ListLoad& load, const MovieSourceRequest& request) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;
  // Opened from a search result, the lists were arranged before the start.
  if (request.from == OpenedFrom::CatalogueList) ShowSeriesLists(ui, false);
  // A search result's address was named by the search page.
  ReadInput input{.detailAddress = request.detailAddress,
                  .label = request.labelPrefix,
                  .namedIn = request.from == OpenedFrom::SearchResult ? names::ResultsList : ""};
  // The message is shown only when no rows were read. When rows were found but a newer load kept
  // them off the list, nothing is shown.
  if (LoadRows(ctx, load, MovieSourceReader(), input).rows.empty()) {
    if (!ui.IsCurrent(load) || ShuttingDown(ctx)) return;
    Text message = request.from == OpenedFrom::CatalogueList ? "暂不支持该视频！"_gbk
                                                             : "暂不支持该视频或该视频还没上映！"_gbk;
    ctx.effects->ShowMessage(message, kMbIconInformation, Text{});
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
  // The lambda copies ctx, load and request, so the worker never reads the selection.
  ctx.workers->Start([ctx, load, request] { RunMovieSources(ctx, load, request); });
}

}  // namespace yz
