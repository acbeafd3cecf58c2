/*
 * Turns the main window's events into steps on the Context. Layout and ticks go to ctx.ui, and
 * ending the program, full screen and opening addresses go to ctx.effects. Searches, list actions
 * and update checks are handed to their own modules. Menu choices are matched by caption; two of
 * them form groups in which at most one item stays ticked. Creating the window sets the layout and
 * the default ticks before the start-up update check runs.
 */
#include "core/shell.h"

#include <span>
#include <utility>

#include "controls/names.h"
#include "controls/select_page.h"
#include "core/update_check.h"
#include "play/play.h"
#include "portal/readers.h"

namespace yz {
namespace {

// Each const char* is compared by value against the std::string caption, not by pointer; a caption
// outside the group gives false, so OnMenuItemSelected goes on to its later branches.
bool Contains(std::span<const char* const> group, const std::string& caption) {
  for (const char* c : group) {
    if (c == caption) return true;
  }
  return false;
}

// Unticks the rest of the group, then inverts the chosen item: choosing the
// ticked item leaves the whole group unticked.
void ToggleInGroup(ControlModel& ui, std::span<const char* const> group, const std::string& chosen) {
  for (const char* c : group) {
    if (c != chosen) ui.SetTicked(c, false);
  }
  // The loop skipped the chosen item, so its tick is still the old one here and is simply
  // inverted.
  ui.SetTicked(chosen, !ui.IsTicked(chosen));
}

// Fixed sizes for the two lists, the window and the detail pages, then the default line and search
// mode ticked; with ModeSearch ticked, StartSearch runs a title search from the start.
void SetStartupLayout(ControlModel& ui) {
  ui.SetHeight(names::EpisodeList, 319);
  ui.SetHeight(names::SiteList, 319);
  ui.SetWindowHeight(398);
  ui.SetTop(names::DetailPages, 61);
  ui.SetHeight(names::DetailPages, 338);
  ui.SetTicked(names::menu::LineDefault, true);
  ui.SetTicked(names::menu::ModeSearch, true);
}

}  // namespace

void OnMainWindowCreated(const Context& ctx) {
  SetStartupLayout(*ctx.ui);
  StartupUpdateCheck(ctx);
}

// The reading is moved on, since its future can be taken only once.
void OnMainWindowCreated(const Context& ctx, NoticeReading notice) {
  SetStartupLayout(*ctx.ui);
  StartupUpdateCheck(ctx, std::move(notice));
}

void StartSearch(const Context& ctx) {
  // Search mode is checked first, so if both modes were ticked the title search would win.
  if (ctx.ui->IsTicked(names::menu::ModeSearch)) {
    StartTitleSearch(ctx);
  } else if (ctx.ui->IsTicked(names::menu::ModeAddress)) {
    PlayTypedAddress(ctx);
  }
}

void OnLinkPressed(const Context& ctx, int page) { SelectPage(*ctx.ui, page); }

void OnSearchBoxPressed(const Context& ctx) { ctx.ui->SetText(names::SearchBox, ""); }

void OnHistoryButtonClicked(const Context& ctx) {
  ctx.ui->SetVisible(names::HistoryList, !ctx.ui->IsVisible(names::HistoryList));
}

void OnCloseButtonClicked(const Context& ctx) { ctx.effects->EndProgram(0); }

void OnMinimiseButtonClicked(const Context& ctx) { ctx.ui->SetMinimised(true); }

// The state is read back from effects each time rather than kept here, so each press flips
// whatever the player currently shows.
void OnFullScreenKey(const Context& ctx) {
  ctx.effects->SetPlayerFullScreen(!ctx.effects->PlayerFullScreen());
}

// The two checks are independent: one Esc can both leave full screen and hide the history list.
void OnEscapeKey(const Context& ctx) {
  if (ctx.effects->PlayerFullScreen()) ctx.effects->SetPlayerFullScreen(false);
  if (ctx.ui->IsVisible(names::HistoryList)) ctx.ui->SetVisible(names::HistoryList, false);
}

void OnMenuItemSelected(const Context& ctx, const std::string& caption) {
  ControlModel& ui = *ctx.ui;
  // Each on-top item flips its own tick and passes the new value on, so choosing it again undoes
  // it.
  if (caption == names::menu::SearchWindowOnTop) {
    // The tick and the window's always-on-top state stay equal.
    bool on = !ui.IsTicked(caption);
    ui.SetTicked(caption, on);
    ui.SetAlwaysOnTop(on);
  } else if (caption == names::menu::PlayerOnTop) {
    // An open player follows the tick at once.
    bool on = !ui.IsTicked(caption);
    ui.SetTicked(caption, on);
    ctx.effects->SetPlayerOnTop(on);
  } else if (Contains(names::menu::PlayModes, caption)) {
    ToggleInGroup(ui, names::menu::PlayModes, caption);
  } else if (Contains(names::menu::PlayLines, caption)) {
    ToggleInGroup(ui, names::menu::PlayLines, caption);
  } else if (caption == names::menu::CheckUpdate) {
    MenuUpdateCheck(ctx);
  } else if (caption == names::menu::JoinUs) {
    ctx.effects->OpenAddress(ctx.addresses.invitation);
  }
}

// The same four lists that OnListPressed hands on; the two must stay in step.
bool ListShowsDetails(const std::string& list) {
  return list == names::ResultsList || list == names::HotSeriesList || list == names::NewMoviesList ||
         list == names::HotVarietyList;
}

void OnListPressed(const Context& ctx, const std::string& list) {
  if (list == names::ResultsList) {
    OnResultsPressed(ctx);
  } else if (list == names::HotSeriesList || list == names::NewMoviesList || list == names::HotVarietyList) {
    OnCataloguePressed(ctx, list);
  }
}

// Lists not named here, such as the history list, ignore double-clicks.
void OnListDoubleClicked(const Context& ctx, const std::string& list) {
  if (list == names::ResultsList) {
    OpenSearchResult(ctx);
  } else if (list == names::HotSeriesList) {
    OpenHotSeries(ctx);
  } else if (list == names::NewMoviesList) {
    OnNewMovieDoubleClicked(ctx);
  } else if (list == names::HotVarietyList) {
    OnHotVarietyDoubleClicked(ctx);
  } else if (list == names::SiteList) {
    OnSiteChosen(ctx);
  } else if (list == names::EpisodeList) {
    PlayEpisode(ctx);
  } else if (list == names::SourceList) {
    PlaySource(ctx);
  }
}

// The page is turned in the control model before the catalogue handler runs for that index.
void OnInnerTabChanged(const Context& ctx, int index) {
  ctx.ui->SetCurrentPage(names::CataloguePages, index);
  OnCatalogueTabChanged(ctx, index);
}

}  // namespace yz
