// The parse step of each reader: page text in, the typed rows its list shows
// (or the label texts) out. No control layer, no network; any bytes are
// valid input, and a page the patterns do not fit gives no rows.
#pragma once

#include <optional>
#include <vector>

#include "controls/rows.h"
#include "portal/readers.h"
#include "text/text.h"

namespace yz {

class RegexSubject;

// ---- catalogue lists ----
inline constexpr int kCatalogueRows = 30;
// Always 30 rows, row n from item n of the page's item block; items the page
// lacks give rows of empty fields. For HotSeriesEntry, NewMovieEntry and
// HotVarietyEntry.
template <class Entry>
std::vector<Entry> ParseCataloguePage(const Text& page);
extern template std::vector<HotSeriesEntry> ParseCataloguePage(const Text&);
extern template std::vector<NewMovieEntry> ParseCataloguePage(const Text&);
extern template std::vector<HotVarietyEntry> ParseCataloguePage(const Text&);

// ---- search results ----
enum class ResultKind { Shows, Movies };
// One row per result of that kind, in page order.
std::vector<SearchResult> ParseSearchPage(ResultKind kind, const Text& page);
// The same over a page converted once for both kinds.
std::vector<SearchResult> ParseSearchPage(ResultKind kind, const RegexSubject& page);

// ---- detail panel ----
enum class DetailProfile { CastToSites, CastToFold, Hosts, Director };
struct DetailLabels {
  Text names;     // the cast label
  Text synopsis;  // the synopsis label
};
// The labels from the profile's block of a detail page; with several matches
// the last one stands; nothing without a block or a match.
std::optional<DetailLabels> ParseDetailPage(DetailProfile profile, const Text& page);

// ---- source sites ----
enum class SiteScope { ServerDataBlock, WholePage };
// One row per site code found, named by its display name.
std::vector<SourceSite> ParseSitePage(SiteScope scope, const Text& page);

// ---- episodes ----
// The episode page as fetched (escapes decoded here): the title with the
// episode number, and the episode address as `source` keeps it.
std::vector<Episode> ParseEpisodePage(const Text& page, const Text& title, EpisodeSource source);

// ---- movie sources and variety issues ----
// labelPrefix + source name, and the source's address.
std::vector<MovieSource> ParseMovieSourcePage(const Text& page, const Text& labelPrefix);
// The first year's issues: hint + title, and the issue's address.
std::vector<VarietyIssue> ParseVarietyIssuePage(const Text& page);

}  // namespace yz
