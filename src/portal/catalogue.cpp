// The three catalogue lists of the 推荐 page: hot TV series, newest movies,
// hot variety shows. Each load clears its list and leaves exactly 30 rows,
// row n holding item n of the page (empty cells where the page has fewer).
#include <string>
#include <type_traits>

#include "portal/reader_loads.h"
#include "portal/reader_table.h"

namespace yz {

namespace {

// Clears the list at once, then fills it; a later load of the same list
// supersedes this one, whose remaining rows are then dropped.
template <class Entry>
void LoadCatalogue(const Context& ctx, const PageReader<Entry>& reader) {
  LoadRows(ctx, ctx.ui->BeginLoad(Entry::kList), reader, ReadInput{});
}

}  // namespace

template <class Entry>
std::vector<Entry> ParseCataloguePage(const Text& page) {
  if constexpr (std::is_same_v<Entry, HotSeriesEntry>) return HotSeriesReader().Read(page).rows;
  if constexpr (std::is_same_v<Entry, NewMovieEntry>) return NewMoviesReader().Read(page).rows;
  if constexpr (std::is_same_v<Entry, HotVarietyEntry>) return HotVarietyReader().Read(page).rows;
}
template std::vector<HotSeriesEntry> ParseCataloguePage(const Text&);
template std::vector<NewMovieEntry> ParseCataloguePage(const Text&);
template std::vector<HotVarietyEntry> ParseCataloguePage(const Text&);

void OnCatalogueTabChanged(const Context& ctx, int index) {
  switch (index) {
    case 0:
      ctx.workers->Start([ctx] { LoadHotSeriesList(ctx); });
      break;
    case 1:
      ctx.workers->Start([ctx] { LoadNewMoviesList(ctx); });
      break;
    case 2:
      ctx.workers->Start([ctx] { LoadHotVarietyList(ctx); });
      break;
    default:
      break;
  }
}

void LoadHotSeriesList(const Context& ctx) { LoadCatalogue(ctx, HotSeriesReader()); }
void LoadNewMoviesList(const Context& ctx) { LoadCatalogue(ctx, NewMoviesReader()); }
void LoadHotVarietyList(const Context& ctx) { LoadCatalogue(ctx, HotVarietyReader()); }

}  // namespace yz
