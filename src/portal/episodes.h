// Episode lists: the rows of the episode list for the chosen source site.
#pragma once

#include <optional>
#include <string_view>

#include "controls/control_model.h"
#include "controls/context.h"
#include "portal/readers.h"

namespace yz {

// The site code requested for a display name of the site list; nothing when
// the source has no request form for it.
std::optional<Text> SiteCodeFor(const Text& siteName, EpisodeSource source);

// The file name at the end of a detail address up to ".html" (exact case);
// empty without ".html".
Text SeriesId(const Text& detailAddress);

// What an episode load needs, read from the selected rows at its start.
struct EpisodeRequest {
  EpisodeSource source = EpisodeSource::SearchCategory2;
  Text detailAddress;
  Text title;
  Text siteName;  // the selected source site's name
};
EpisodeRequest ReadEpisodeRequest(const ControlModel& ui, const Addresses& addresses,
                                  EpisodeSource source);

// base + "/cover/switchsite?site=" + code + "&id=" + id + "&category=2" / "4".
Text EpisodePageAddress(const Text& portalBase, const Text& siteCode, const Text& seriesId,
                        EpisodeSource source);
Text EpisodePageAddress(const Text& portalBase, const Text& siteCode, const Text& seriesId,
                        const char* category);

// An episode's address as the TV series keep it: up to the first "?", empty
// when there is none.
Text EpisodeAddressBeforeQuery(std::string_view href);

// The worker with its inputs read and the episode list taken by `load`.
void RunEpisodeLoad(const Context& ctx, const ListLoad& load, const EpisodeRequest& request);

}  // namespace yz
