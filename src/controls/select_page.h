#pragma once

#include "controls/control_model.h"

namespace yz {

// Turns the detail pages to page 0 (information), 1 (episodes) or 2
// (recommended): moves the red bar under the page's link, makes the page
// current and colours the page's link red and the other two white.
void SelectPage(ControlModel& ui, int page);

}  // namespace yz
