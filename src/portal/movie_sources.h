// Movie sources: the rows of the source list for a movie.
#pragma once

#include "controls/control_model.h"
#include "controls/context.h"
#include "portal/readers.h"

namespace yz {

// A source's name as listed: the link text without the paid mark "(付费)".
Text SourceName(const Text& linkText);

// What a movie-source load needs, read from the selected row at its start.
struct MovieSourceRequest {
  OpenedFrom from = OpenedFrom::CatalogueList;
  Text detailAddress;
  Text labelPrefix;  // put before each source's name
};
MovieSourceRequest ReadMovieSourceRequest(const ControlModel& ui, const Addresses& addresses,
                                          OpenedFrom from);

// The worker with its inputs read and the source list taken by `load`.
void RunMovieSources(const Context& ctx, const ListLoad& load, const MovieSourceRequest& request);

}  // namespace yz
