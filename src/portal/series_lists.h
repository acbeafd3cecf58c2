// What the series, movie and variety readers share: the layout of the
// episodes page and the title a double-click opened.
#pragma once

#include <string>

#include "controls/context.h"
#include "controls/control_model.h"
#include "controls/page_requests.h"
#include "controls/rows.h"

namespace yz {

// Shows the site and episode lists and hides the source list (series), or
// the other way round (movies and variety shows).
void ShowSeriesLists(ControlModel& ui, bool series);

// The title a double-click opened, from the selected row of the list it was
// opened from: a catalogue list (its detail path resolved against the portal
// base, empty when it would lead off the portal) or the results list.
struct OpenedTitle {
  Text detailAddress;
  Text title;  // empty for a hot variety show, whose row has none
};
OpenedTitle SelectedTitle(const ControlModel& ui, const Addresses& addresses, const std::string& list);

}  // namespace yz
