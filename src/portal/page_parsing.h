// The parse step of each reader: page text in, the cells its list shows (or
// the label texts) out. No control layer, no network; any bytes are valid
// input, and a page the patterns do not fit gives no rows.
//
// A row's cell k belongs to column k of its list. Column 0 of the results, site,
// episode and source lists is never written and stays empty in the rows.
#pragma once

#include <optional>
#include <vector>

#include "portal/readers.h"
#include "text/text.h"

namespace yz {

class RegexSubject;

using ListRows = std::vector<std::vector<Text>>;

// Writes cells[firstColumn..] of `cells` into `row`; false once the load is
// superseded.
bool WriteRowCells(ControlModel& ui, const ListLoad& load, int row,
                   const std::vector<Text>& cells, int firstColumn);

// ---- catalogue lists ----
enum class Catalogue { HotSeries, NewMovies, HotVariety };
inline constexpr int kCatalogueRows = 30;
// Always 30 rows, row n from item n of the page's item block; items the page
// lacks give rows of empty groups. Columns: 0 caption, 1 poster, 2 detail
// path, 3 title (no column 3 for the variety list).
ListRows ParseCataloguePage(Catalogue kind, const Text& page);

// ---- search results (the results list) ----
enum class ResultKind { Shows, Movies };
inline constexpr int kResultPosterColumn = 2;
// One row per result of that kind, in page order. Columns: 1 caption,
// 2 poster, 3 detail address, 4 category, 5 title.
ListRows ParseSearchPage(ResultKind kind, const Text& page);
// The same over a page converted once for both kinds.
ListRows ParseSearchPage(ResultKind kind, const RegexSubject& page);

// ---- detail panel ----
enum class DetailProfile { CastToSites, CastToFold, Hosts, Director };
struct DetailLabels {
  Text names;     // the cast label
  Text synopsis;  // the synopsis label
};
// The labels from the profile's block of a detail page; with several matches
// the last one stands; nothing without a block or a match.
std::optional<DetailLabels> ParseDetailPage(DetailProfile profile, const Text& page);

// ---- source sites (the site list) ----
enum class SiteScope { ServerDataBlock, WholePage };
// One row per site code found, column 1 its display name.
ListRows ParseSitePage(SiteScope scope, const Text& page);

// ---- episodes (the episode list) ----
// The episode page as fetched (escapes decoded here). Columns: 1 the title
// with the episode number, 2 the episode address as `source` keeps it.
ListRows ParseEpisodePage(const Text& page, const Text& title, EpisodeSource source);

// ---- movie sources and variety issues (the source list) ----
// Columns: 1 labelPrefix + source name, 2 the source's address.
ListRows ParseMovieSourcePage(const Text& page, const Text& labelPrefix);
// The first year's issues. Columns: 1 hint + title, 2 the issue's address.
ListRows ParseVarietyIssuePage(const Text& page);

}  // namespace yz
