/*
 * Finds the title that a double-click opened. A catalogue row is read as its typed entry, with its
 * detail path resolved through PortalPageAddress. Any other list name falls back to the selected
 * search result.
 */
#include "portal/series_lists.h"

#include "controls/names.h"

namespace yz {

void ShowSeriesLists(ControlModel& ui, bool series) {
  ui.SetVisible(names::SiteList, series);
  ui.SetVisible(names::EpisodeList, series);
  ui.SetVisible(names::SourceList, !series);
}

namespace {

template <class Entry>
OpenedTitle FromCatalogue(const Addresses& addresses, const Entry& row) {
  OpenedTitle opened{PortalPageAddress(addresses, row.detailPath), {}};
  // The requires-expression copies a title only for entry types that have a title member; for the
  // others it stays empty.
  if constexpr (requires { row.title; }) opened.title = row.title;
  return opened;
}

}  // namespace

OpenedTitle SelectedTitle(const ControlModel& ui, const Addresses& addresses, const std::string& list) {
  if (list == HotSeriesEntry::kList) return FromCatalogue(addresses, ui.Selected<HotSeriesEntry>());
  if (list == NewMovieEntry::kList) return FromCatalogue(addresses, ui.Selected<NewMovieEntry>());
  if (list == HotVarietyEntry::kList) return FromCatalogue(addresses, ui.Selected<HotVarietyEntry>());
  // Reached for any list name other than the three catalogue lists, including the results list.
  const SearchResult result = ui.Selected<SearchResult>();
  return {result.detailAddress, result.title};
}

}  // namespace yz
