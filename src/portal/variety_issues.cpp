/*
 * Loads the issues of a variety show into the source list, opened from the hot variety list or
 * from the search results. The detail address is read from the selected row before any worker
 * starts, so a later click cannot change it. BeginLoad takes the source list. RunVarietyIssues
 * returns if a newer load already owns the list, and otherwise leaves the fetch and the row
 * appending to LoadRows.
 */
#include "portal/variety_issues.h"

#include "controls/select_page.h"
#include "portal/page_parsing.h"
#include "portal/reader_loads.h"
#include "portal/reader_table.h"
#include "portal/series_lists.h"

namespace yz {

namespace {

const char* OpeningList(OpenedFrom from) {
  return from == OpenedFrom::CatalogueList ? names::HotVarietyList : names::ResultsList;
}

}  // namespace

std::vector<VarietyIssue> ParseVarietyIssuePage(const Text& page) {
  return VarietyIssueReader().Read(page).rows;
}

Text VarietyDetailAddress(const ControlModel& ui, const Addresses& addresses, OpenedFrom from) {
  return SelectedTitle(ui, addresses, OpeningList(from)).detailAddress;
}

void RunVarietyIssues(const Context& ctx, const ListLoad& load, OpenedFrom from,
                      const Text& detailAddress) {
  ControlModel& ui = *ctx.ui;
  if (!ui.IsCurrent(load)) return;
  // Only the catalogue path switches the lists here.
  if (from == OpenedFrom::CatalogueList) ShowSeriesLists(ui, false);
  // A search result's address was named by the search page.
  const std::string namedIn = from == OpenedFrom::SearchResult ? names::ResultsList : "";
  LoadRows(ctx, load, VarietyIssueReader(), {.detailAddress = detailAddress, .namedIn = namedIn});
}

void LoadVarietyIssues(const Context& ctx, OpenedFrom from) {
  Text address = VarietyDetailAddress(*ctx.ui, ctx.addresses, from);
  // Both the address read and the load run on the calling thread.
  RunVarietyIssues(ctx, ctx.ui->BeginLoad(names::SourceList), from, address);
}

void OnHotVarietyDoubleClicked(const Context& ctx) {
  SelectPage(*ctx.ui, 1);
  Text address = VarietyDetailAddress(*ctx.ui, ctx.addresses, OpenedFrom::CatalogueList);
  ListLoad load = ctx.ui->BeginLoad(names::SourceList);
  // The worker captures the context, the load and the address by value, so it does not depend on
  // the selection or on this stack frame.
  ctx.workers->Start([ctx, load, address] {
    RunVarietyIssues(ctx, load, OpenedFrom::CatalogueList, address);
  });
}

}  // namespace yz
