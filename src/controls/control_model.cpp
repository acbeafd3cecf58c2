/*
 * Keeps the state of every window control in one map keyed by name, built from the window
 * definition and guarded by `mutex_`; listeners sit under a separate mutex. Every setter changes
 * state under `mutex_`, releases it, then calls Notify, so a listener can read the model back
 * without deadlocking. List views carry a LoadTicket that BeginLoad and DeleteAllRows replace. The
 * ListLoad overloads go through FindCurrent, so writes from a replaced load are dropped. An
 * unknown name prints to stderr and turns the call into a no-op or an empty result.
 */
#include "controls/control_model.h"

#include <cstdio>

namespace yz {

ControlModel::ControlModel() {
  for (const ControlDef& d : MainWindowControls()) {
    Control c;
    c.kind = d.kind;
    c.geometry = {d.left, d.top, d.width, d.height};
    c.visible = d.visible;
    c.text = Utf8ToText(d.text);
    c.textColour = d.textColour;
    // Every row of this list is later made with exactly this many cells.
    c.columns = d.columns.size();
    // Only list views get a fresh ticket; other kinds keep a default one.
    if (d.kind == ControlKind::ListView) c.load = LoadTicket::Fresh(d.name);
    controls_.emplace(d.name, std::move(c));
  }
  for (const MenuItemDef& m : MainWindowMenu()) {
    // Separators ("-") get no tick entry, so SetTicked on one reports a missing menu item.
    if (m.caption != "-") ticks_.emplace(m.caption, false);
  }
  windowHeight_ = MainWindowDef().height;
}

ControlModel::Control* ControlModel::Find(const std::string& name) {
  auto it = controls_.find(name);
  if (it != controls_.end()) return &it->second;
  // Printing here reports every misspelled name, whether it comes from a reader or a writer.
  std::fprintf(stderr, "yingzhou: no control named %s\n", name.c_str());
  return nullptr;
}

const ControlModel::Control* ControlModel::Find(const std::string& name) const {
  // The const overload reuses the same lookup; the result goes back out as const.
  return const_cast<ControlModel*>(this)->Find(name);
}

ControlModel::Control* ControlModel::FindCurrent(const ListLoad& load) {
  // A ticket that is no longer wanted, or names no list, returns before Find, so a stale load
  // never prints the missing-control message.
  if (!load.Wanted() || load.What().empty()) return nullptr;  // superseded: no lookup at all
  Control* c = Find(load.What());
  // The ticket must be the list's own current one; a ticket from an earlier load of the same list
  // fails SameLoad.
  return c && c->load.SameLoad(load) ? c : nullptr;
}

void ControlModel::NextLoad(Control& c, const std::string& list) {
  // The old load is marked superseded before the fresh ticket for the same list replaces it.
  c.load.Supersede();
  c.load = LoadTicket::Fresh(list);
}

// ---- list views ----------------------------------------------------------------

void ControlModel::DeleteAllRows(const std::string& list) {
  {
    std::lock_guard lock(mutex_);
    // Besides clearing rows, this resets the selection and starts a new load, so a worker still
    // writing through an older ListLoad has its writes dropped.
    Control* c = Find(list);
    if (!c) return;
    c->rows.clear();
    c->selected = -1;
    NextLoad(*c, list);
  }
  Notify({ChangeKind::RowsCleared, list});
}

int ControlModel::AppendRow(const std::string& list) {
  int index;
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(list);
    if (!c) return -1;
    // The unguarded form ignores loads and appends to whatever load is current; the new row has
    // one empty cell per column.
    c->rows.push_back(Row{std::vector<Text>(c->columns), {}});
    index = static_cast<int>(c->rows.size()) - 1;
  }
  Notify({ChangeKind::RowAppended, list, index});
  return index;
}

void ControlModel::SetCell(const std::string& list, int row, int column, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(list);
    // An out-of-range row or column is ignored silently and raises no change.
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size()) || column < 0 ||
        column >= static_cast<int>(c->columns))
      return;
    c->rows[row].cells[column] = text;
  }
  Notify({ChangeKind::Cell, list, row, column});
}

void ControlModel::SetRowPicture(const std::string& list, int row, const Bytes& picture) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(list);
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) return;
    c->rows[row].picture = picture;
    // The flag marks bytes that TakeRowPicture has not taken yet.
    c->rows[row].pictureWaiting = true;
  }
  Notify({ChangeKind::RowPicture, list, row});
}

Text ControlModel::Cell(const std::string& list, int row, int column) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c || row < 0 || row >= static_cast<int>(c->rows.size()) || column < 0 ||
      column >= static_cast<int>(c->columns))
    return {};
  return c->rows[row].cells[column];
}

Text ControlModel::SelectedCell(const std::string& list, int column) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c || c->selected < 0 || c->selected >= static_cast<int>(c->rows.size()) || column < 0 ||
      column >= static_cast<int>(c->columns))
    return {};
  return c->rows[c->selected].cells[column];
}

std::vector<Text> ControlModel::SelectedRowCells(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c || c->selected < 0 || c->selected >= static_cast<int>(c->rows.size())) return {};
  return c->rows[c->selected].cells;
}

std::vector<Text> ControlModel::RowCellsAt(const std::string& list, int row) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) return {};
  return c->rows[row].cells;
}

int ControlModel::SelectedRow(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  return c ? c->selected : -1;
}

void ControlModel::SetSelectedRow(const std::string& list, int row) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(list);
    if (!c) return;
    // Any out-of-range row, such as 5 in a list of 3 rows, becomes -1 and clears the selection.
    int selected = (row >= 0 && row < static_cast<int>(c->rows.size())) ? row : -1;
    // No change is raised when the selection stays the same.
    if (selected == c->selected) return;
    c->selected = selected;
  }
  Notify({ChangeKind::Selection, list});
}

int ControlModel::RowCount(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  return c ? static_cast<int>(c->rows.size()) : 0;
}

int ControlModel::ColumnCount(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  return c ? static_cast<int>(c->columns) : 0;
}

Bytes ControlModel::RowPicture(const std::string& list, int row) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) return {};
  return c->rows[row].picture;
}

std::vector<std::vector<Text>> ControlModel::Rows(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  std::vector<std::vector<Text>> rows;
  if (!c) return rows;
  rows.reserve(c->rows.size());
  for (const Row& r : c->rows) rows.push_back(r.cells);
  return rows;
}

ListLoad ControlModel::BeginLoad(const std::string& list) {
  ListLoad load;
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(list);
    // An unknown list gives a default ticket, which FindCurrent never accepts since it names no
    // list.
    if (!c) return load;
    c->rows.clear();
    c->selected = -1;
    NextLoad(*c, list);
    // The ticket is copied under the same lock that cleared the rows, so the caller holds exactly
    // the ticket FindCurrent will accept.
    load = c->load;
  }
  Notify({ChangeKind::RowsCleared, list});
  return load;
}

ListLoad ControlModel::JoinLoad(const std::string& list) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  // No supersede here: writes through this ticket are accepted until the next BeginLoad or
  // DeleteAllRows.
  return c ? c->load : ListLoad();
}

RowsSince ControlModel::RowsFrom(const std::string& list, const LoadTicket& shown, int first) const {
  RowsSince since;
  std::lock_guard lock(mutex_);
  const Control* c = Find(list);
  if (!c) return since;
  since.load = c->load;
  const int count = static_cast<int>(c->rows.size());
  // Example: with `shown` current, `first` 3 and 5 rows, rows 3 and 4 come back with first 3. If
  // the load changed, or `first` were 6, first becomes 0 and every row is sent, so the view must
  // replace its rows rather than append.
  since.first = c->load.SameLoad(shown) && first >= 0 && first <= count ? first : 0;
  since.rows.reserve(static_cast<std::size_t>(count - since.first));
  for (int r = since.first; r < count; ++r) since.rows.push_back(c->rows[r].cells);
  return since;
}

int ControlModel::AppendRow(const ListLoad& load) {
  int index;
  {
    std::lock_guard lock(mutex_);
    Control* c = FindCurrent(load);
    if (!c) return -1;
    c->rows.push_back(Row{std::vector<Text>(c->columns), {}});
    index = static_cast<int>(c->rows.size()) - 1;
  }
  Notify({ChangeKind::RowAppended, load.What(), index});
  return index;
}

int ControlModel::AppendRowCells(const ListLoad& load, std::vector<Text> cells) {
  int index;
  {
    std::lock_guard lock(mutex_);
    Control* c = FindCurrent(load);
    if (!c) return -1;
    // resize pads missing cells with empty text and drops extra ones, keeping every row at exactly
    // the column count.
    cells.resize(c->columns);
    c->rows.push_back(Row{std::move(cells), {}});
    index = static_cast<int>(c->rows.size()) - 1;
  }
  // One notice for the whole row: listeners read it complete.
  Notify({ChangeKind::RowAppended, load.What(), index});
  return index;
}

bool ControlModel::SetCell(const ListLoad& load, int row, int column, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    Control* c = FindCurrent(load);
    if (!c) return false;
    if (row < 0 || row >= static_cast<int>(c->rows.size()) || column < 0 ||
        column >= static_cast<int>(c->columns))
      return true;  // still current; the cell just does not exist
    c->rows[row].cells[column] = text;
  }
  Notify({ChangeKind::Cell, load.What(), row, column});
  return true;
}

bool ControlModel::SetRowPicture(const ListLoad& load, int row, const Bytes& picture) {
  {
    std::lock_guard lock(mutex_);
    Control* c = FindCurrent(load);
    if (!c) return false;
    // Still true for a row out of range: the load is current, so the worker keeps going.
    if (row < 0 || row >= static_cast<int>(c->rows.size())) return true;
    c->rows[row].picture = picture;
    c->rows[row].pictureWaiting = true;
  }
  Notify({ChangeKind::RowPicture, load.What(), row});
  return true;
}

std::optional<Bytes> ControlModel::TakeRowPicture(const ListLoad& load, int row) {
  std::lock_guard lock(mutex_);
  Control* c = FindCurrent(load);
  // Returns nothing when no picture was written since the last take, so the same bytes are never
  // handed out twice.
  if (!c || row < 0 ||
      row >= static_cast<int>(c->rows.size()) || !c->rows[row].pictureWaiting) {
    return std::nullopt;
  }
  Row& r = c->rows[row];
  r.pictureWaiting = false;
  Bytes taken = std::move(r.picture);
  // Reset explicitly after the move, so the row is left holding empty bytes whatever state the
  // move left behind.
  r.picture = Bytes();
  return taken;
}

// ---- texts, colours, pictures --------------------------------------------------

void ControlModel::SetText(const std::string& control, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(control);
    if (!c) return;
    c->text = text;
  }
  Notify({ChangeKind::Text, control});
}

Text ControlModel::GetText(const std::string& control) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(control);
  return c ? c->text : Text{};
}

void ControlModel::SetTextColour(const std::string& control, std::uint32_t rgb) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(control);
    if (!c) return;
    c->textColour = rgb;
  }
  Notify({ChangeKind::TextColour, control});
}

std::uint32_t ControlModel::TextColour(const std::string& control) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(control);
  return c ? c->textColour : kNoColour;
}

void ControlModel::SetPicture(const std::string& control, const Bytes& picture) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(control);
    if (!c) return;
    c->picture = picture;
  }
  Notify({ChangeKind::Picture, control});
}

Bytes ControlModel::Picture(const std::string& control) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(control);
  return c ? c->picture : Bytes{};
}

// ---- geometry, visibility, pages ------------------------------------------------

Geometry ControlModel::GetGeometry(const std::string& control) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(control);
  return c ? c->geometry : Geometry{};
}

// Each generated setter writes one geometry field and raises a Geometry change that does not say
// which field moved.
#define YZ_GEOMETRY_SETTER(Name, field)                           \
  void ControlModel::Name(const std::string& control, int v) {   \
    {                                                             \
      std::lock_guard lock(mutex_);                               \
      Control* c = Find(control);                                 \
      if (!c) return;                                             \
      c->geometry.field = v;                                      \
    }                                                             \
    Notify({ChangeKind::Geometry, control});                      \
  }
YZ_GEOMETRY_SETTER(SetLeft, left)
YZ_GEOMETRY_SETTER(SetTop, top)
YZ_GEOMETRY_SETTER(SetWidth, width)
YZ_GEOMETRY_SETTER(SetHeight, height)
#undef YZ_GEOMETRY_SETTER

bool ControlModel::IsVisible(const std::string& control) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(control);
  return c && c->visible;
}

void ControlModel::SetVisible(const std::string& control, bool visible) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(control);
    if (!c) return;
    c->visible = visible;
  }
  Notify({ChangeKind::Visibility, control});
}

int ControlModel::CurrentPage(const std::string& tabControl) const {
  std::lock_guard lock(mutex_);
  const Control* c = Find(tabControl);
  return c ? c->page : -1;
}

void ControlModel::SetCurrentPage(const std::string& tabControl, int page) {
  {
    std::lock_guard lock(mutex_);
    Control* c = Find(tabControl);
    if (!c) return;
    // The page is stored without any check against the number of pages.
    c->page = page;
  }
  Notify({ChangeKind::Page, tabControl});
}

// ---- menu ticks ------------------------------------------------------------------

bool ControlModel::IsTicked(const std::string& caption) const {
  std::lock_guard lock(mutex_);
  auto it = ticks_.find(caption);
  return it != ticks_.end() && it->second;
}

void ControlModel::SetTicked(const std::string& caption, bool ticked) {
  {
    std::lock_guard lock(mutex_);
    auto it = ticks_.find(caption);
    // Only captions known from the menu definition can be ticked; anything else is reported and
    // ignored.
    if (it == ticks_.end()) {
      std::fprintf(stderr, "yingzhou: no menu item %s\n", caption.c_str());
      return;
    }
    it->second = ticked;
  }
  Notify({ChangeKind::Tick, caption});
}

// ---- the window --------------------------------------------------------------------

int ControlModel::WindowHeight() const {
  std::lock_guard lock(mutex_);
  return windowHeight_;
}

void ControlModel::SetWindowHeight(int height) {
  {
    std::lock_guard lock(mutex_);
    windowHeight_ = height;
  }
  // A Window change carries an empty control name and does not say whether height, always-on-top
  // or minimised changed.
  Notify({ChangeKind::Window, ""});
}

bool ControlModel::AlwaysOnTop() const {
  std::lock_guard lock(mutex_);
  return alwaysOnTop_;
}

void ControlModel::SetAlwaysOnTop(bool on) {
  {
    std::lock_guard lock(mutex_);
    alwaysOnTop_ = on;
  }
  Notify({ChangeKind::Window, ""});
}

bool ControlModel::Minimised() const {
  std::lock_guard lock(mutex_);
  return minimised_;
}

void ControlModel::SetMinimised(bool on) {
  {
    std::lock_guard lock(mutex_);
    minimised_ = on;
  }
  Notify({ChangeKind::Window, ""});
}

// ---- notifications ---------------------------------------------------------------------

int ControlModel::Subscribe(Listener listener) {
  std::lock_guard lock(listenerMutex_);
  // Ids start at 1 and only ever grow, so an id is never reused after Unsubscribe.
  int id = nextListener_++;
  // Holding each listener by shared_ptr lets Notify's copy keep it alive even if Unsubscribe
  // removes it during a call.
  listeners_.emplace(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void ControlModel::Unsubscribe(int id) {
  std::lock_guard lock(listenerMutex_);
  listeners_.erase(id);
}

void ControlModel::Notify(const Change& change) {
  std::vector<std::shared_ptr<Listener>> targets;
  {
    std::lock_guard lock(listenerMutex_);
    // With no listeners nothing is copied. Otherwise the listeners are copied out under
    // `listenerMutex_` and called after it is released, so a listener can Subscribe or Unsubscribe
    // without deadlock. A listener removed after the copy may still receive this one change.
    if (listeners_.empty()) return;
    targets.reserve(listeners_.size());
    for (auto& [id, l] : listeners_) targets.push_back(l);
  }
  for (auto& l : targets) (*l)(change);
}

}  // namespace yz
