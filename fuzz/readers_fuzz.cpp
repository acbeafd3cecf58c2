// Every reader's parse step over one fuzzed page: no crash, no hang, and the
// catalogue lists keep their fixed row count.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "portal/page_parsing.h"

using namespace yz;

namespace {

// Aborts, which the fuzzer reports as a crash, when the catalogue parse of a page yields any count
// other than kCatalogueRows; even an empty page must give that many entries.
template <class Entry>
void ExpectCatalogueRows(const Text& page) {
  if (ParseCataloguePage<Entry>(page).size() != kCatalogueRows) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text page = fuzz::WithoutNul(std::string(reinterpret_cast<const char*>(data), size));

  ExpectCatalogueRows<HotSeriesEntry>(page);
  ExpectCatalogueRows<NewMovieEntry>(page);
  ExpectCatalogueRows<HotVarietyEntry>(page);

  // The results are thrown away: each parse only has to return without crashing or hanging.
  ParseSearchPage(ResultKind::Shows, page);
  ParseSearchPage(ResultKind::Movies, page);

  for (DetailProfile p : {DetailProfile::CastToSites, DetailProfile::CastToFold,
                          DetailProfile::Hosts, DetailProfile::Director}) {
    ParseDetailPage(p, page);
  }

  ParseSitePage(SiteScope::ServerDataBlock, page);
  ParseSitePage(SiteScope::WholePage, page);

  for (EpisodeSource s : {EpisodeSource::SearchCategory2, EpisodeSource::SearchCategory4,
                          EpisodeSource::HotSeries}) {
    // "t" here and "p" below are fixed on every run, so only the page varies.
    ParseEpisodePage(page, "t", s);
  }
  ParseMovieSourcePage(page, "p");
  ParseVarietyIssuePage(page);
  return 0;
}
