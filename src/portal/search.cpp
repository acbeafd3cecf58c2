// Title search: the first worker lists series and variety shows, the second
// movies, both from one search page, into the results list. Rows appear with their
// texts as soon as the page is parsed; posters follow, all requested at once (RowPosters).
// A new search supersedes the rows and posters of the one before.
#include <memory>
#include <string>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "portal/page_parsing.h"
#include "portal/row_posters.h"
#include "text/regex_matcher.h"

namespace yz {

using namespace yz::literals;

namespace {

// What the two workers of one search share.
struct SearchRun {
  Text typed;  // the text searched for, as typed
  RegexSubject page;  // converted once for both patterns
  net::RequestOutcome outcome;
  ListLoad load;
  std::shared_ptr<RowPosters> posters;
};

// Groups: 1 detail address, 2 title, 3 category, 4 poster, 5 play type,
// 6 episode count.
const char* const kShowsPattern =
    R"re(<a href="(.*?)" class="g-playicon js-playicon" title="(.*?)" )re"
    R"re(data-logger='ctype=detail'  data-longrecord=".*?_(2|3|4|)">[\s\S]*?)re"
    R"re(<img src="(.*?)"[\s\S]*?<span class="playtype">\[(.*?)\]</span>[\s\S]*?)re"
    R"re(<b>剧集：</b><span>(.*?)</span>)re";

// Groups 1 to 5 as above.
const char* const kMoviesPattern =
    R"re(<a href="(.*?)" class="g-playicon js-playicon" title="(.*?)" )re"
    R"re(data-logger='ctype=detail'  data-longrecord=".*?_(1)">[\s\S]*?)re"
    R"re(<img src="(.*?)"[\s\S]*?<span class="playtype">\[(.*?)\]</span>)re";

// Every byte of the UTF-8 form outside A-Z a-z 0-9 - . _ ~ as %XX, so the
// portal receives the title as typed and it cannot add query parameters.
std::string PercentEncodeUtf8(const Text& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : TextToUtf8(text)) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

Text SearchAddress(const Context& ctx, const Text& typed) {
  return ctx.addresses.searchHost + "/index.php?kw=" + PercentEncodeUtf8(typed) + "&from=";
}

Text Caption(const RegexMatcher& m, int match, ResultKind kind) {
  Text caption = m.SubMatchText(match, 2);
  if (kind == ResultKind::Shows) caption += "\r\n\r\n集数： "_gbk + m.SubMatchText(match, 6);
  caption += "\r\n\r\n类型： "_gbk + m.SubMatchText(match, 5);
  return caption;
}

// Appends one row per result with all its texts, then queues its poster.
void AddResultRows(const Context& ctx, const SearchRun& run, ResultKind kind) {
  ControlModel& ui = *ctx.ui;
  for (const SearchResult& result : ParseSearchPage(kind, run.page)) {
    int row = ui.Append(run.load, result);
    if (row < 0) return;  // a newer search owns the list
    run.posters->Add(row, result.posterAddress);
  }
}

std::shared_ptr<RowPosters> PostersHidingLoadingPicture(const Context& ctx, const ListLoad& load) {
  auto ui = ctx.ui;
  return RowPosters::Create(ctx, load, [ui, load] {
    if (ui->IsCurrent(load)) ui->SetVisible(names::SearchLoading, false);
  });
}

// The second worker's part: movie rows, then the closing message.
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
  RegexMatcher m;
  m.Create(Utf8ToText(kind == ResultKind::Shows ? kShowsPattern : kMoviesPattern), page);
  const int count = m.MatchCount();
  std::vector<SearchResult> rows;
  rows.reserve(count);
  for (int i = 1; i <= count; ++i) {
    rows.push_back({.caption = Caption(m, i, kind),
                    .posterAddress = m.SubMatchText(i, 4),
                    .detailAddress = m.SubMatchText(i, 1),
                    .category = m.SubMatchText(i, 3),
                    .title = m.SubMatchText(i, 2)});
  }
  return rows;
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
      FetchListPageFor(ctx, SearchAddress(ctx, run.typed), run.load, run.outcome));
  AddResultRows(ctx, run, ResultKind::Shows);

  // The movies follow at once, from the same page, while posters still load.
  if (!ui.IsCurrent(run.load) || ShuttingDown(ctx)) {
    run.posters->Close();
    return;
  }
  ctx.workers->Start([ctx, run] { FinishWithMovies(ctx, run); });
}

}  // namespace yz
