// What the series, movie and variety readers share: the layout of the
// episodes page and the detail address of a catalogue row.
#pragma once

#include "controls/context.h"
#include "controls/control_model.h"
#include "controls/page_requests.h"
#include "controls/rows.h"

namespace yz {

// Shows the site and episode lists and hides the source list (series), or
// the other way round (movies and variety shows).
void ShowSeriesLists(ControlModel& ui, bool series);

// A catalogue row's detail page: the row's path resolved against the portal
// base; empty when it would lead off the portal.
template <class Entry>
Text DetailAddress(const Addresses& addresses, const Entry& entry) {
  return PortalPageAddress(addresses, entry.detailPath);
}

}  // namespace yz
