#include "portal/variety_issues.h"

#include "controls/page_requests.h"
#include "controls/select_page.h"
#include "portal/page_parsing.h"
#include "portal/series_lists.h"
#include "text/regex_matcher.h"

namespace yz {
using namespace literals;

namespace {

// ---- how a variety page reads (UTF-8) ----
// The first year's issues lie between these two.
const char* const kFirstYearStart = "ul class=#引号list w-newfigure-list g-clear js-year-page";
const char* const kFirstYearEnd = "</ul>";
// One issue as the portal writes it: single quotes, two spaces after "<li",
// two before "/>". Group 2 stops at the first "html" of the link.
const char* const kIssuePattern =
    R"re(<li  title='(.*?)' class='.*?'><a href='(.*?html).*?' data-daochu=to=.*?><div )re"
    R"re(class='w-newfigure-imglink g-playicon js-playicon'> <img src='.*?' data-src='.*?' )re"
    R"re(alt='.*?'  /><span class='w-newfigure-hint'>(.*?)</span>)re";

}  // namespace

std::vector<VarietyIssue> ParseVarietyIssuePage(const Text& page) {
  // Only the first year's list is read.
  Text block = TextBetween(page, Utf8ToText(kFirstYearStart), kFirstYearEnd);
  RegexMatcher matcher;
  matcher.Create(kIssuePattern, block);
  const int count = matcher.MatchCount();
  std::vector<VarietyIssue> rows;
  rows.reserve(count);
  for (int i = 1; i <= count; ++i) {
    rows.push_back({.title = matcher.SubMatchText(i, 3) + matcher.SubMatchText(i, 1),
                    .address = matcher.SubMatchText(i, 2)});
  }
  return rows;
}

Text VarietyDetailAddress(const ControlModel& ui, const Addresses& addresses, OpenedFrom from) {
  return from == OpenedFrom::CatalogueList
             ? DetailAddress(addresses, ui.Selected<HotVarietyEntry>())
             : ui.Selected<SearchResult>().detailAddress;
}

void RunVarietyIssues(const Context& ctx, const ListLoad& load, OpenedFrom from,
                      const Text& detailAddress) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;
  if (from == OpenedFrom::CatalogueList) ShowSeriesLists(ui, false);
  for (const VarietyIssue& issue : ParseVarietyIssuePage(FetchListPageFor(ctx, detailAddress, load))) {
    if (ui.Append(load, issue) < 0) break;
  }
}

void LoadVarietyIssues(const Context& ctx, OpenedFrom from) {
  Text address = VarietyDetailAddress(*ctx.ui, ctx.addresses, from);
  RunVarietyIssues(ctx, ctx.ui->BeginLoad(names::SourceList), from, address);
}

void OnHotVarietyDoubleClicked(const Context& ctx) {
  SelectPage(*ctx.ui, 1);
  Text address = VarietyDetailAddress(*ctx.ui, ctx.addresses, OpenedFrom::CatalogueList);
  ListLoad load = ctx.ui->BeginLoad(names::SourceList);
  ctx.workers->Start([ctx, load, address] {
    RunVarietyIssues(ctx, load, OpenedFrom::CatalogueList, address);
  });
}

}  // namespace yz
