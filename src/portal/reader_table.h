// Every page reader of the portal, as one table (reader_table.cpp), in the
// order check-portal walks them.
#pragma once

#include "controls/rows.h"
#include "portal/page_parsing.h"
#include "portal/page_reader.h"
#include "portal/readers.h"

namespace yz {

const PageReader<HotSeriesEntry>& HotSeriesReader();
const PageReader<NewMovieEntry>& NewMoviesReader();
const PageReader<HotVarietyEntry>& HotVarietyReader();

// Two patterns over one page: kShowsPattern (series and shows), kMoviesPattern.
inline constexpr std::size_t kShowsPattern = 0;
inline constexpr std::size_t kMoviesPattern = 1;
ReaderDefinition<SearchResult> SearchDefinition();  // what SearchReader runs
const PageReader<SearchResult>& SearchReader();

const PageReader<DetailLabels>& DetailReader(DetailProfile profile);
const PageReader<SourceSite>& SiteReader(SiteScope scope);
const PageReader<Episode>& EpisodeReader(EpisodeSource source);
const PageReader<MovieSource>& MovieSourceReader();
const PageReader<VarietyIssue>& VarietyIssueReader();

}  // namespace yz
