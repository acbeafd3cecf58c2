/*
 * Reads the selected row of the results list or of a catalogue list cell by cell from the control
 * model, and switches which of the site, episode and source lists are shown.
 */
#include "portal/selected_rows.h"

#include "controls/page_requests.h"

namespace yz {

SearchResultRow SelectedSearchResult(const ControlModel& ui) {
  SearchResultRow row;
  row.posterAddress = ui.SelectedCell(names::ResultsList, 2);
  row.detailAddress = ui.SelectedCell(names::ResultsList, 3);
  row.category = ui.SelectedCell(names::ResultsList, 4);
  row.title = ui.SelectedCell(names::ResultsList, 5);
  return row;
}

CatalogueRow SelectedCatalogueRow(const ControlModel& ui, const std::string& list,
                                  const Addresses& addresses) {
  CatalogueRow row;
  row.posterAddress = ui.SelectedCell(list, 1);
  // Column 2 holds a path, turned into a whole address by PortalPageAddress with the given
  // addresses.
  row.detailAddress = PortalPageAddress(addresses, ui.SelectedCell(list, 2));
  row.title = ui.SelectedCell(list, 3);
  return row;
}

void ShowSeriesLists(ControlModel& ui, bool series) {
  ui.SetVisible(names::SiteList, series);
  ui.SetVisible(names::EpisodeList, series);
  ui.SetVisible(names::SourceList, !series);
}

}  // namespace yz
