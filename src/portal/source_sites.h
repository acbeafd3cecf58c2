// Source sites of a series: the rows of the site list.
#pragma once

#include "controls/control_model.h"
#include "controls/context.h"
#include "portal/page_parsing.h"
#include "portal/series_lists.h"

namespace yz {

// Appends the site rows of `page` through `load`; returns the number of
// sites found (also when a newer load took the list).
int FillSiteList(ControlModel& ui, const ListLoad& load, SiteScope scope, const Text& page);

// The search-result path with its inputs already read and the site list already
// taken by `load` (a category "2" or "4" row).
void RunSeriesSites(const Context& ctx, const ListLoad& load, const SearchResult& result);

}  // namespace yz
