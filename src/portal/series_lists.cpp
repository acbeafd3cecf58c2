#include "portal/series_lists.h"

#include "controls/names.h"

namespace yz {

void ShowSeriesLists(ControlModel& ui, bool series) {
  ui.SetVisible(names::SiteList, series);
  ui.SetVisible(names::EpisodeList, series);
  ui.SetVisible(names::SourceList, !series);
}

}  // namespace yz
