// The lists the series, movie and variety readers share, and the selected
// rows they start from, read once so that a click elsewhere meanwhile cannot
// mix the cells of two rows.
#pragma once

#include <string>

#include "controls/control_model.h"
#include "controls/context.h"
#include "controls/names.h"

namespace yz {

// The selected row of the results list (all empty when none is selected).
struct SearchResultRow {
  Text posterAddress;  // column 2
  Text detailAddress;  // column 3, a whole address
  Text category;       // column 4: "1", "2", "3", "4" or empty
  Text title;          // column 5
};
SearchResultRow SelectedSearchResult(const ControlModel& ui);

// The selected row of a catalogue list; its detail address is the row's path
// resolved against the portal base.
struct CatalogueRow {
  Text posterAddress;  // column 1
  Text detailAddress;  // column 2 resolved against the portal base; empty when it leads off the portal
  Text title;          // column 3 (empty for the variety list)
};
CatalogueRow SelectedCatalogueRow(const ControlModel& ui, const std::string& list,
                                  const Addresses& addresses);

// Shows the site list and the episode list and hides the source list (series), or the
// other way round (movies and variety shows).
void ShowSeriesLists(ControlModel& ui, bool series);

}  // namespace yz
