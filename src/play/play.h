// Play requests and the history list.
#pragma once

#include <string>

#include "controls/context.h"

namespace yz {

// Prefix of a play line ("默认", "线路1", "线路2", "线路3"); empty for others.
Text LinePrefix(const Addresses& addresses, const std::string& line);

void PlayEpisode(const Context& ctx);       // double-click in the episode list
void PlaySource(const Context& ctx);        // double-click in the source list
void PlayTypedAddress(const Context& ctx);  // search button in play mode two

}  // namespace yz
