// The detail panel's information page: the poster, a line of names (cast,
// host or director) in the cast label and the synopsis in the synopsis
// label, for the row pressed in the search results or a catalogue list.
#include <future>
#include <optional>
#include <string>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "controls/select_page.h"
#include "portal/page_parsing.h"
#include "portal/poster_request.h"
#include "portal/reader_table.h"

namespace yz {


namespace {

// The selected catalogue row's poster and detail path, read at once.
struct CataloguePick {
  Text posterAddress;
  Text detailPath;
};

template <class Entry>
CataloguePick PickSelected(const ControlModel& ui) {
  Entry entry = ui.Selected<Entry>();
  return {entry.posterAddress, entry.detailPath};
}

struct CatalogueDetails {
  const char* list;
  int innerPage;  // its page of the catalogue pages
  DetailProfile profile;
  CataloguePick (*pickSelected)(const ControlModel&);
};

std::optional<CatalogueDetails> CatalogueFor(const std::string& list) {
  static const CatalogueDetails lists[] = {
      {names::HotSeriesList, 0, DetailProfile::CastToFold, &PickSelected<HotSeriesEntry>},
      {names::NewMoviesList, 1, DetailProfile::CastToSites, &PickSelected<NewMovieEntry>},
      {names::HotVarietyList, 2, DetailProfile::Hosts, &PickSelected<HotVarietyEntry>},
  };
  for (const CatalogueDetails& c : lists) {
    if (list == c.list) return c;
  }
  return std::nullopt;
}

std::optional<DetailProfile> ProfileForCategory(const Text& category) {
  if (category == "1") return DetailProfile::CastToSites;
  if (category == "2") return DetailProfile::CastToFold;
  if (category == "4") return DetailProfile::Director;
  if (category == "3") return DetailProfile::Hosts;
  return std::nullopt;
}

// What one load of the panel asks for; an empty address is not requested.
struct PanelRequest {
  Text posterAddress;
  Text pageAddress;
  DetailProfile profile = DetailProfile::CastToSites;
  std::string namedIn;  // the list whose row named both
};

// Requests the poster and the page side by side, then writes the panel in one
// step, unless a newer load began meanwhile. Without a block or a match in the
// page the labels keep what they show.
void FillPanel(const Context& ctx, LoadTicket ticket, const PanelRequest& request) {
  std::future<Bytes> poster;
  if (!request.posterAddress.empty()) {
    poster = ctx.workers->Async([ctx, address = request.posterAddress, namedIn = request.namedIn] {
      return FetchPosterFor(ctx, address, namedIn);
    });
  }
  std::optional<DetailLabels> labels;
  if (!request.pageAddress.empty()) {
    labels = ParseDetailPage(request.profile, FetchPageFor(ctx, request.pageAddress, request.namedIn));
  }
  const bool hasPoster = poster.valid();
  const Bytes picture = hasPoster ? poster.get() : Bytes();
  ctx.detailPanel->Write(ticket, [&] {
    if (hasPoster) ctx.ui->SetPicture(names::Poster, picture);
    if (labels) {
      ctx.ui->SetText(names::CastLabel, labels->names);
      ctx.ui->SetText(names::SynopsisLabel, labels->synopsis);
    }
  });
}

void LoadResultDetails(const Context& ctx, LoadTicket ticket) {
  // The selected row is read once, so the fields all belong to one result.
  const SearchResult result = ctx.ui->Selected<SearchResult>();
  PanelRequest request;
  request.namedIn = names::ResultsList;
  request.posterAddress = result.posterAddress;
  std::optional<DetailProfile> profile = ProfileForCategory(result.category);
  if (profile && !result.detailAddress.empty()) {
    request.pageAddress = result.detailAddress;
    request.profile = *profile;
  }
  FillPanel(ctx, ticket, request);
}

void LoadCatalogueDetails(const Context& ctx, LoadTicket ticket, const CatalogueDetails& c) {
  ControlModel& ui = *ctx.ui;
  const CataloguePick row = c.pickSelected(ui);
  PanelRequest request;
  request.namedIn = c.list;
  request.posterAddress = row.posterAddress;
  // A row without a detail path, or with one that leads off the portal, has
  // nothing to request.
  if (ui.CurrentPage(names::CataloguePages) == c.innerPage && !row.detailPath.empty()) {
    request.pageAddress = PortalPageAddress(ctx.addresses, row.detailPath);
    request.profile = c.profile;
  }
  FillPanel(ctx, ticket, request);
}

void LoadDetails(const Context& ctx, const std::string& list, LoadTicket ticket) {
  if (list == names::ResultsList) {
    LoadResultDetails(ctx, ticket);
  } else if (auto c = CatalogueFor(list)) {
    LoadCatalogueDetails(ctx, ticket, *c);
  }
}

}  // namespace

std::optional<DetailLabels> ParseDetailPage(DetailProfile profile, const Text& page) {
  std::vector<DetailLabels> rows = DetailReader(profile).Read(page).rows;
  if (rows.empty()) return std::nullopt;
  return std::move(rows.back());
}

// The load begins at the click, so a later click supersedes it even when
// its worker starts first.
void OnResultsPressed(const Context& ctx) {
  SelectPage(*ctx.ui, 0);
  const LoadTicket ticket = ctx.detailPanel->Begin();
  ctx.workers->Start([ctx, ticket] { LoadDetails(ctx, names::ResultsList, ticket); });
}

void OnCataloguePressed(const Context& ctx, const std::string& list) {
  if (!CatalogueFor(list)) return;
  const LoadTicket ticket = ctx.detailPanel->Begin();
  ctx.workers->Start([ctx, list, ticket] { LoadDetails(ctx, list, ticket); });
}

void LoadDetails(const Context& ctx, const std::string& list) {
  LoadDetails(ctx, list, ctx.detailPanel->Begin());
}

}  // namespace yz
