// Title search: one worker lists series and variety shows, then movies, both
// from one search page, into the results list. Rows appear with their
// texts as soon as the page is parsed; posters follow, all requested at once (RowPosters).
// A new search supersedes the rows and posters of the one before.
#include <memory>
#include <string>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "net/request_address.h"
#include "portal/page_parsing.h"
#include "portal/reader_table.h"
#include "portal/row_posters.h"

namespace yz {

using namespace yz::literals;

namespace {

// What one search works with.
struct SearchRun {
  Text typed;  // the text searched for, as typed
  RegexSubject page;  // read by both patterns, each form of it made once
  net::RequestOutcome outcome;
  ListLoad load;
  std::shared_ptr<RowPosters> posters;
};

std::size_t PatternOf(ResultKind kind) { return kind == ResultKind::Shows ? kShowsPattern : kMoviesPattern; }

// Every byte of the UTF-8 form outside A-Z a-z 0-9 - . _ ~ as %XX, so the
// portal receives the title as typed and it cannot add query parameters.
std::string PercentEncodeUtf8(const Text& text) { return net::EscapeUrlComponent(TextToUtf8(text)); }

// Appends one row per result and queues its poster, each as soon as the
// pattern finds it: the first posters are asked while the rest of the page
// is still being read.
void AddResultRows(const Context& ctx, const SearchRun& run, ResultKind kind) {
  ControlModel& ui = *ctx.ui;
  SearchReader().Read(PatternOf(kind), run.page, [&](SearchResult&& result) {
    int row = ui.Append(run.load, result);
    if (row < 0) return false;  // a newer search owns the list
    run.posters->Add(row, result.posterAddress);
    return true;
  });
}

std::shared_ptr<RowPosters> PostersHidingLoadingPicture(const Context& ctx, const ListLoad& load) {
  auto ui = ctx.ui;
  return RowPosters::Create(ctx, load, [ui, load] {
    if (ui->IsCurrent(load)) ui->SetVisible(names::SearchLoading, false);
  });
}

// The movie rows, then the closing message.
void FinishWithMovies(const Context& ctx, const SearchRun& run) {
  ControlModel& ui = *ctx.ui;
  AddResultRows(ctx, run, ResultKind::Movies);
  run.posters->Close();  // hides the loading picture once the posters are in
  if (!ui.IsCurrent(run.load) || ShuttingDown(ctx)) return;
  if (!run.outcome.Answered()) {  // no page at all, not a page without results
    ctx.effects->ShowMessage("网络连接失败，请检查网络后重试！"_gbk, kMbIconInformation,
                             "提示："_gbk);
  } else if (ui.At<SearchResult>(0).posterAddress.empty()) {
    ctx.effects->ShowMessage("抱歉，没有找到《"_gbk + run.typed + "》换个名字试试吧！"_gbk,
                             kMbIconInformation, "提示："_gbk);
  }
}

}  // namespace

std::vector<SearchResult> ParseSearchPage(ResultKind kind, const Text& page) {
  return ParseSearchPage(kind, RegexSubject(page));
}

std::vector<SearchResult> ParseSearchPage(ResultKind kind, const RegexSubject& page) {
  return SearchReader().Read(PatternOf(kind), page).rows;
}

Text SearchPageAddress(const Addresses& addresses, const Text& typed) {
  return addresses.searchHost + "/index.php?kw=" + PercentEncodeUtf8(typed) + "&from=";
}

void StartTitleSearch(const Context& ctx) {
  if (ctx.ui->GetText(names::SearchBox).empty()) {
    ctx.effects->ShowMessage("请输入有效的视频名称或视频地址！"_gbk, kMbIconInformation, "");
    return;
  }
  ctx.workers->Start([ctx] { SearchShowsWorker(ctx); });
}

void SearchShowsWorker(const Context& ctx) {
  ControlModel& ui = *ctx.ui;
  SearchRun run;
  run.typed = ui.GetText(names::SearchBox);
  run.load = ui.BeginLoad(names::ResultsList);
  ui.SetVisible(names::SearchLoading, true);
  ui.DeleteAllRows(names::SiteList);
  ui.DeleteAllRows(names::EpisodeList);
  ui.DeleteAllRows(names::SourceList);
  run.posters = PostersHidingLoadingPicture(ctx, run.load);

  run.page = RegexSubject(
      FetchListPageFor(ctx, SearchPageAddress(ctx.addresses, run.typed), run.load, run.outcome));
  AddResultRows(ctx, run, ResultKind::Shows);

  // The movies follow at once, from the same page, while posters still load.
  if (!ui.IsCurrent(run.load) || ShuttingDown(ctx)) {
    run.posters->Close();
    return;
  }
  FinishWithMovies(ctx, run);
}

}  // namespace yz
