// The three catalogue lists of the 推荐 page: hot TV series, newest movies,
// hot variety shows. Each load clears its list and leaves exactly 30 rows,
// row n holding item n of the page (empty cells where the page has fewer).
#include <string>
#include <type_traits>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "portal/page_parsing.h"
#include "text/regex_matcher.h"

namespace yz {

using namespace yz::literals;

namespace {

// ---- the pages and how they read (UTF-8) ----
const char* const kHotSeriesPath = "/dianshi/list";
const char* const kNewMoviesPath = "/dianying/list?cat=all&year=all&area=all&act=all&rank=createtime";
const char* const kHotVarietyPath = "/zongyi/list";

// The item block: every item of the list lies between these two.
const char* const kItemBlockStart = "<div class=#引号s-tab-main";
const char* const kItemBlockEnd = "div class=#引号b-ifradjx";

// Groups: 1 link target, 2 poster, 3 hint, 4 title.
const char* const kSeriesItemPattern =
    R"re(<li class="item">\s+<a class="js-tongjic" href="(.*?)">\s+)re"
    R"re(<div class="cover g-playicon">\s+<img src="(.*?)">\s+)re"
    R"re(<span class="hint">(.*?)</span>\s+</div>\s+<div class="detail">\s+)re"
    R"re(<p class="title g-clear">\s+<span class="s1">(.*?)</span>)re";

// Groups: 1 link target, 2 poster, 3 title.
const char* const kMovieOrVarietyItemPattern =
    R"re(<li class="item">\s+<a class="js-tongjic" href="(.*?)">[\s\S]*?)re"
    R"re(<img src="(.*?)">[\s\S]*?<span class="s1">(.*?)</span>)re";

// The item block of a catalogue page.
Text ItemBlock(const Text& page) {
  return TextBetween(page, Utf8ToText(kItemBlockStart), Utf8ToText(kItemBlockEnd));
}

// Row n of a list from match n; a missing match gives empty fields.
template <class Entry>
Entry EntryFrom(const RegexMatcher& m, int match);

template <>
HotSeriesEntry EntryFrom(const RegexMatcher& m, int match) {
  return {.caption = m.SubMatchText(match, 3) + "  " + m.SubMatchText(match, 4),
          .posterAddress = m.SubMatchText(match, 2),
          .detailPath = m.SubMatchText(match, 1),
          .title = m.SubMatchText(match, 4)};
}

template <>
NewMovieEntry EntryFrom(const RegexMatcher& m, int match) {
  return {.caption = m.SubMatchText(match, 3),
          .posterAddress = m.SubMatchText(match, 2),
          .detailPath = m.SubMatchText(match, 1),
          .title = m.SubMatchText(match, 3)};
}

template <>
HotVarietyEntry EntryFrom(const RegexMatcher& m, int match) {
  return {.caption = m.SubMatchText(match, 3),
          .posterAddress = m.SubMatchText(match, 2),
          .detailPath = m.SubMatchText(match, 1)};
}

template <class Entry>
const char* PatternFor() {
  return std::is_same_v<Entry, HotSeriesEntry> ? kSeriesItemPattern : kMovieOrVarietyItemPattern;
}

// Clears the list at once, then fills it; a later load of the same list
// supersedes this one, whose remaining rows are then dropped.
template <class Entry>
void LoadCatalogue(const Context& ctx, const char* path) {
  ControlModel& ui = *ctx.ui;
  ListLoad load = ui.BeginLoad(Entry::kList);
  const Text page = FetchListPageFor(ctx, PortalPageAddress(ctx.addresses, path), load);
  for (const Entry& entry : ParseCataloguePage<Entry>(page)) {
    if (ui.Append(load, entry) < 0) return;
  }
}

}  // namespace

template <class Entry>
std::vector<Entry> ParseCataloguePage(const Text& page) {
  RegexMatcher matcher;
  matcher.Create(PatternFor<Entry>(), ItemBlock(page));
  // A fixed count: missing items still get their (empty) rows. Match numbers
  // beyond the count give empty groups.
  std::vector<Entry> rows;
  rows.reserve(kCatalogueRows);
  for (int i = 1; i <= kCatalogueRows; ++i) rows.push_back(EntryFrom<Entry>(matcher, i));
  return rows;
}
template std::vector<HotSeriesEntry> ParseCataloguePage(const Text&);
template std::vector<NewMovieEntry> ParseCataloguePage(const Text&);
template std::vector<HotVarietyEntry> ParseCataloguePage(const Text&);

void OnCatalogueTabChanged(const Context& ctx, int index) {
  switch (index) {
    case 0:
      ctx.workers->Start([ctx] { LoadHotSeriesList(ctx); });
      break;
    case 1:
      ctx.workers->Start([ctx] { LoadNewMoviesList(ctx); });
      break;
    case 2:
      ctx.workers->Start([ctx] { LoadHotVarietyList(ctx); });
      break;
    default:
      break;
  }
}

void LoadHotSeriesList(const Context& ctx) { LoadCatalogue<HotSeriesEntry>(ctx, kHotSeriesPath); }
void LoadNewMoviesList(const Context& ctx) { LoadCatalogue<NewMovieEntry>(ctx, kNewMoviesPath); }
void LoadHotVarietyList(const Context& ctx) { LoadCatalogue<HotVarietyEntry>(ctx, kHotVarietyPath); }

}  // namespace yz
