/*
 * Turns the detail pages by index and keeps three things in step with the page: the link marker's
 * position, the current page and the colours of the three links.
 */
#include "controls/select_page.h"

#include <array>

#include "controls/names.h"

namespace yz {

void SelectPage(ControlModel& ui, int page) {
  static constexpr std::array<const char*, 3> links = {names::InfoLink, names::EpisodesLink,
                                                       names::RecommendedLink};
  // Any other index returns at once and leaves every control as it was.
  if (page < 0 || page > 2) return;
  ui.SetLeft(names::LinkMarker, ui.GetGeometry(links[page]).left);
  ui.SetCurrentPage(names::DetailPages, page);
  ui.SetTextColour(links[page], 0xFF0000);
  for (int i = 0; i < 3; ++i) {
    if (i != page) ui.SetTextColour(links[i], 0xFFFFFF);
  }
}

}  // namespace yz
