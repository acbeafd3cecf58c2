/*
 * Builds the frameless main window out of the control definitions, one widget per definition kept
 * by name, and keeps it in step with the ControlModel. User input goes to the WindowHandlers
 * through Run, which at once applies every model change the handler caused; the ChangeQueue
 * attached in the constructor delivers other changes as batches that Apply spreads over controls,
 * lists, menu ticks and the window itself. Between batches the window also tracks where keyboard
 * focus should go after an action hides a list, and whether the portal notice should cover an
 * empty first detail page.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

#include "app/accessibility.h"
#include "app/control_descriptions.h"
#include "app/control_widgets.h"
#include "app/list_view.h"
#include "app/picture_decoder.h"
#include "app/qt_text.h"
#include "app/window_style.h"
#include "controls/names.h"
#include "core/shell.h"

namespace yz {
namespace {

// The detail page index whose first showing makes the catalogue load its current tab (see
// ApplyPage).
constexpr int kRecommendedPage = 2;

// kNoColour keeps the colour inherited from the parent; auto-fill is needed or the palette's
// Window colour is never painted behind the widget.
void SetBackground(QWidget* w, std::uint32_t rgb) {
  if (rgb == kNoColour) return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, Rgb(rgb));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// Text colour only, with no auto-fill, so a transparent label stays see-through.
void SetInk(QWidget* w, std::uint32_t rgb) {
  if (rgb == kNoColour) return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, Rgb(rgb));
  w->setPalette(pal);
}

bool IsSpinner(const std::string& name) { return name == names::SearchLoading || name == names::EpisodesLoading; }

// Any name not matched gets the close glyph; MakeControl calls this only for picture buttons.
Glyph GlyphFor(const std::string& name) {
  if (name == names::SearchButton) return Glyph::Search;
  if (name == names::HistoryButton) return Glyph::History;
  if (name == names::MenuButton) return Glyph::Menu;
  if (name == names::MinimiseButton) return Glyph::Minimise;
  return Glyph::Close;
}

QLabel* MakeLabel(const ControlDef& def, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // page texts are never markup
  label->setFont(ControlFont(def.fontPx, def.bold));
  SetInk(label, def.textColour);
  SetBackground(label, def.background);
  // A label taller than two lines of its font wraps from the top-left: with fontPx 12, a height of
  // 30 is multi-line (30 > 24) and a height of 20 stays one vertically centred line.
  const bool multiLine = def.height > def.fontPx * 2;
  label->setWordWrap(multiLine);
  label->setAlignment(multiLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
  if (def.kind == ControlKind::TransparentLabel && !multiLine) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // the title bar drags through it
  }
  return label;
}

}  // namespace

// One picture decoder serves the picture views and the results list's posters, sharing the poster
// byte budget given by the caller.
MainWindow::MainWindow(std::shared_ptr<ControlModel> ui, std::shared_ptr<WindowHandlers> handlers,
                       std::shared_ptr<net::ByteBudget> posterBytes, QWidget* parent)
    : QWidget(parent),
      ui_(std::move(ui)),
      handlers_(std::move(handlers)),
      pictures_(new PictureDecoder(2, DecodeLimits{}, std::move(posterBytes), this)) {
  const WindowDef& def = MainWindowDef();
  InstallAccessibleInterfaces();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(tr("影舟"));
  setFont(ControlFont(12, false));
  SetBackground(this, def.background);
  move(def.left, def.top);
  setFixedSize(def.width, def.height);

  // Controls come first because the style sheet, the menu, the connections and the descriptions
  // below all look widgets up by name.
  BuildControls();
  // One sheet for the whole window, set once its controls exist.
  QString sheet = MainWindowStyleSheet() + SearchBoxStyleRules();
  for (const ControlDef& list : MainWindowControls()) {
    if (list.kind == ControlKind::ListView) sheet += ListStyleRules(list);
  }
  setStyleSheet(sheet);
  {
    const ControlDef* pages = FindControlDef(names::DetailPages);
    // The notice sits on the detail pages' first page, inset 16 px on every side, hidden until
    // ApplyNotice finds it needed.
    firstPageNotice_ = new QLabel(static_cast<PagedControl*>(Control(names::DetailPages))->Page(0));
    firstPageNotice_->setTextFormat(Qt::PlainText);
    firstPageNotice_->setWordWrap(true);
    firstPageNotice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    firstPageNotice_->setFont(ControlFont(12, false));
    SetInk(firstPageNotice_, 0xC0C0C0);
    firstPageNotice_->setGeometry(16, 16, pages->width - 32, pages->height - 32);
    firstPageNotice_->hide();
  }
  BuildMenu();
  ConnectEvents();
  DescribeControls();
  BuildShortcuts();

  // The queue is attached only after every widget exists, and the first Apply marks everything
  // changed, so the window starts from the model's whole state and not from the definitions alone.
  queue_ = std::make_shared<ChangeQueue>(this, [this](ChangeBatch batch) { Apply(batch); });
  queue_->Attach(*ui_);
  Apply(EverythingChanged());
}

// Detaching stops the queue calling Apply on a window being destroyed.
MainWindow::~MainWindow() { queue_->Detach(); }

// ---- building ----------------------------------------------------------------------

void MainWindow::BuildControls() {
  // A child's parent is looked up among the widgets built so far, so a parent must come before its
  // children in MainWindowControls; a missing parent or page puts the control on the window
  // itself.
  for (const ControlDef& def : MainWindowControls()) {
    QWidget* parent = this;
    if (!def.parent.empty()) {
      QWidget* owner = Control(def.parent);
      auto* paged = qobject_cast<PagedControl*>(owner);
      parent = paged ? paged->Page(def.page) : owner;
      if (!parent) parent = this;
    }
    QWidget* w = MakeControl(def, parent);
    w->setObjectName(FromUtf8(def.name));
    widgets_[def.name] = w;
  }
}

QWidget* MainWindow::MakeControl(const ControlDef& def, QWidget* parent) {
  switch (def.kind) {
    case ControlKind::PictureBox: {
      if (def.name == names::TitleBar) {
        auto* bar = new TitleBar(parent);
        SetBackground(bar, def.background);
        return bar;
      }
      if (def.name == names::Logo) return new LogoView(parent);
      if (IsSpinner(def.name)) return new SpinnerView(parent);
      auto* picture = new PictureView(pictures_, parent);
      // Only the detail poster shows the placeholder for bytes it cannot decode.
      picture->SetPlaceholderWhenUndecodable(def.name == names::Poster);
      return picture;
    }
    case ControlKind::TransparentLabel:
    case ControlKind::Label:
      return MakeLabel(def, parent);
    case ControlKind::EditBox: {
      auto* edit = new QLineEdit(parent);
      edit->setFont(ControlFont(def.fontPx, def.bold));
      if (def.name != names::SearchBox) edit->setFocusPolicy(Qt::NoFocus);  // holds data only
      if (def.name == names::SearchBox) edit->setProperty(kSearchBoxProperty, true);
      return edit;
    }
    case ControlKind::PictureButton:
      return new GlyphButton(GlyphFor(def.name), parent);
    case ControlKind::ListView:
      // Only the results list gets the decoder, and so posters; the other lists run without
      // pictures.
      return new ListView(def, def.name == names::ResultsList ? pictures_ : nullptr, parent);
    case ControlKind::HyperlinkLabel: {
      auto* link = new LinkLabel(parent);
      link->setFont(ControlFont(def.fontPx, def.bold));
      SetBackground(link, def.background);
      return link;
    }
    case ControlKind::TabControl: {
      std::vector<QString> captions;
      for (const std::string& c : def.pages) captions.push_back(DefinitionText(c));
      auto* tabs = new PagedControl(captions, def.name == names::CataloguePages, parent);
      SetBackground(tabs, def.background);
      if (tabs->Tabs()) tabs->Tabs()->setFont(ControlFont(def.fontPx, def.bold));
      return tabs;
    }
    case ControlKind::Canvas:
      return new QWidget(parent);
  }
  // Reached only for a kind value outside those listed in the switch.
  return new QWidget(parent);
}

void MainWindow::BuildMenu() {
  menu_ = new QMenu(this);
  const auto& items = MainWindowMenu();
  QMenu* sub = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItemDef& item = items[i];
    if (item.caption == "-") {
      menu_->addSeparator();
      sub = nullptr;
      continue;
    }
    // A level-1 item followed by a level-2 item becomes a sub-menu holding the level-2 items after
    // it, until a separator ends it; for items A(1), B(2), C(2), "-", D(1), A opens B and C and D
    // stands alone.
    if (item.level == 1 && i + 1 < items.size() && items[i + 1].level == 2) {
      sub = menu_->addMenu(MenuItemText(item.caption));  // opens its sub-menu only
      continue;
    }
    QMenu* into = item.level == 2 && sub ? sub : menu_;
    QAction* action = into->addAction(MenuItemText(item.caption));
    // Only sub-menu items carry ticks; ApplyTicks sets them from the model.
    action->setCheckable(item.level == 2);
    actions_[item.caption] = action;
    const std::string caption = item.caption;
    connect(action, &QAction::triggered, this, [this, caption] {
      Run([&] { handlers_->MenuItemSelected(caption); });
      ApplyTicks();  // the action toggled itself; the model decides
    });
  }
}

void MainWindow::ConnectEvents() {
  // Each link's position in this array is the page index handed to LinkPressed.
  static const char* const links[] = {names::InfoLink, names::EpisodesLink, names::RecommendedLink};
  for (int page = 0; page < 3; ++page) {
    connect(static_cast<LinkLabel*>(Control(links[page])), &LinkLabel::pressed, this,
            [this, page] { Run([&] { handlers_->LinkPressed(page); }); });
  }

  auto* search = static_cast<QLineEdit*>(Control(names::SearchBox));
  search->installEventFilter(this);
  // textEdited fires only for the user's typing, not for setText, so ApplyText writing the model's
  // text back causes no echo.
  connect(search, &QLineEdit::textEdited, this,
          [this](const QString& text) { ui_->SetText(names::SearchBox, FromQString(text)); });
  // QLineEdit leaves the Enter key unaccepted, so it still travels on.
  connect(search, &QLineEdit::returnPressed, this, [this] { Run([&] { handlers_->Search(); }); });

  auto button = [this](const char* name) { return static_cast<GlyphButton*>(Control(name)); };
  connect(button(names::SearchButton), &QAbstractButton::clicked, this,
          [this] { Run([&] { handlers_->Search(); }); });
  connect(button(names::HistoryButton), &QAbstractButton::clicked, this,
          [this] { Run([&] { handlers_->HistoryClicked(); }); });
  connect(button(names::MenuButton), &QAbstractButton::clicked, this, [this] { PopUpMenu(); });
  connect(button(names::MinimiseButton), &QAbstractButton::clicked, this,
          [this] { Run([&] { handlers_->MinimiseClicked(); }); });
  connect(button(names::CloseButton), &QAbstractButton::clicked, this,
          [this] { Run([&] { handlers_->CloseClicked(); }); });

  for (const ControlDef& def : MainWindowControls()) {
    if (def.kind != ControlKind::ListView) continue;
    ListView* list = List(def.name);
    const std::string name = def.name;
    // Moving the selection by keyboard records it only; details follow through selectionSettled.
    connect(list, &ListView::selectionEdited, this,
            [this, name](int row) { ui_->SetSelectedRow(name, row); });
    connect(list, &ListView::rowPressed, this, [this, name](int row) {
      ui_->SetSelectedRow(name, row);
      // A press off the rows (-1) clears the model's selection but runs no handler.
      if (row >= 0) Run([&] { handlers_->ListPressed(name); });
    });
    connect(list, &ListView::rowDoubleClicked, this, [this, name](int row) {
      ui_->SetSelectedRow(name, row);
      Run([&] { handlers_->ListDoubleClicked(name); });
      KeepFocusAfter(name);
    });
    // Enter runs what a double-click runs: the press, then the double-click.
    connect(list, &ListView::rowEntered, this, [this, name](int row) {
      ui_->SetSelectedRow(name, row);
      Run([&] { handlers_->ListPressed(name); });
      Run([&] { handlers_->ListDoubleClicked(name); });
      KeepFocusAfter(name);
    });
    if (ListShowsDetails(name)) {
      // The keyboard shows a row's details once it stays on the row.
      connect(list, &ListView::selectionSettled, this, [this, name](int row) {
        // The model may have moved the selection during the settle delay; a row no longer selected
        // is not shown.
        if (ui_->SelectedRow(name) == row) Run([&] { handlers_->ListPressed(name); });
      });
    }
  }

  connect(static_cast<PagedControl*>(Control(names::CataloguePages)), &PagedControl::pageChosen, this,
          [this](int index) {
            ui_->SetCurrentPage(names::CataloguePages, index);
            Run([&] { handlers_->InnerTabChanged(index); });
          });
}

// The tab order follows the order of ClickableControls, and the tooltip doubles as the accessible
// description.
void MainWindow::DescribeControls() {
  setAccessibleName(windowTitle());
  for (const ControlDescription& d : DetailControls()) {
    if (QWidget* w = Control(d.control)) w->setAccessibleName(d.Name());
  }
  QWidget* previous = nullptr;
  for (const ControlDescription& d : ClickableControls()) {
    // FocusWidget, so a tab control is named and ordered through its tab bar, which is what takes
    // focus.
    QWidget* w = FocusWidget(d.control);
    if (!w) continue;
    w->setAccessibleName(d.Name());
    w->setToolTip(ToolTipFor(d));
    w->setAccessibleDescription(w->toolTip());
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void MainWindow::BuildShortcuts() {
  for (const ControlDescription& d : ClickableControls()) {
    if (d.shortcut.isEmpty()) continue;
    const std::string name = d.control;
    connect(new QShortcut(d.shortcut, this), &QShortcut::activated, this, [this, name] { Activate(name); });
  }
  connect(new QShortcut(PlayerFullScreenKey(), this), &QShortcut::activated, this,
          [this] { Run([&] { handlers_->FullScreenKeyPressed(); }); });
  connect(new QShortcut(EscapeKey(), this), &QShortcut::activated, this,
          [this] { Run([&] { handlers_->EscapePressed(); }); });
}

// Shortcuts act as the user would: an edit box takes focus, a button is clicked, and a link
// presses and then moves focus to the list on the page it opened.
void MainWindow::Activate(const std::string& name) {
  QWidget* w = Control(name);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setFocus(Qt::ShortcutFocusReason);  // selects the text, so typing replaces it
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->click();
  } else if (auto* link = qobject_cast<LinkLabel*>(w)) {
    emit link->pressed();
    FocusPageList();
    // FocusPageList may have set a list to wait for; a shortcut already leaves the page as the
    // user asked, so nothing is awaited.
    focusAwaitsList_ = nullptr;  // the page is as the user asked
  }
}

// The list the user acted in keeps the focus; when the action hid it, the
// focus goes to the list the action opened.
void MainWindow::KeepFocusAfter(const std::string& list) {
  QWidget* w = FocusWidget(list);
  focusAwaitsList_ = nullptr;
  if (w && w->isVisible()) {
    if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  FocusPageList();
}

// The first list shown on the detail panel's current page; the left
// column's list when the page shows none.
void MainWindow::FocusPageList() {
  for (const ControlDef& def : MainWindowControls()) {
    if (def.kind != ControlKind::ListView || def.parent.empty()) continue;
    QWidget* w = Control(def.name);
    if (w->isVisible()) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // No page list is visible yet, so focus parks on the left column's visible list and is
  // remembered, letting FollowOpenedList hand it on once a page list shows.
  QWidget* left = Control(ui_->IsVisible(names::HistoryList) ? names::HistoryList : names::ResultsList);
  left->setFocus(Qt::OtherFocusReason);
  // The list an action opens may show once its page has loaded.
  focusAwaitsList_ = left;
  focusAwaitsSince_.start();
}

// Moves the focus to the page's list that has just shown, unless the user
// has moved it meanwhile.
void MainWindow::FollowOpenedList() {
  // Called on each Apply; focus moves only while it still rests where FocusPageList parked it and
  // within 10 s of parking, otherwise the wait is dropped.
  constexpr qint64 kWaitMs = 10000;
  if (!focusAwaitsList_) return;
  if (QApplication::focusWidget() != focusAwaitsList_ || focusAwaitsSince_.elapsed() > kWaitMs) {
    focusAwaitsList_ = nullptr;
    return;
  }
  for (const ControlDef& def : MainWindowControls()) {
    if (def.kind != ControlKind::ListView || def.parent.empty()) continue;
    if (QWidget* w = Control(def.name); w->isVisible()) {
      focusAwaitsList_ = nullptr;
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// Under the button when the keyboard clicked it, at the mouse otherwise.
void MainWindow::PopUpMenu() {
  QWidget* button = Control(names::MenuButton);
  // Focus without the mouse over the button is taken to mean the keyboard clicked it.
  const bool byKeyboard = button->hasFocus() && !button->underMouse();
  menu_->popup(byKeyboard ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

template <typename F>
void MainWindow::Run(F&& handler) {
  // Every handler is followed by FlushNow, so the model changes it made reach the widgets before
  // control returns to the event loop.
  handler();
  FlushNow();
}

// ---- events ------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Control(names::SearchBox) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Run([&] { handlers_->SearchBoxPressed(); });
  }
  // The press is passed on unchanged, so the line edit still places its cursor.
  return QWidget::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  // Only a state differing from the model's is written back, so a minimise that ApplyWindow
  // started does not report itself again.
  if (event->type() == QEvent::WindowStateChange && ui_->Minimised() != isMinimized()) {
    ui_->SetMinimised(isMinimized());  // restored or minimised by the window system
  }
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The event is accepted whatever the handler does; the handler alone decides whether the program
  // ends.
  Run([&] { handlers_->CloseClicked(); });
  event->accept();
}

// ---- lookups -----------------------------------------------------------------------

QWidget* MainWindow::Control(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

QWidget* MainWindow::FocusWidget(const std::string& name) const {
  QWidget* w = Control(name);
  // A tab control takes focus through its tab bar, when it has one.
  if (auto* tabs = qobject_cast<PagedControl*>(w); tabs && tabs->Tabs()) return tabs->Tabs();
  return w;
}

ListView* MainWindow::List(const std::string& name) const {
  return qobject_cast<ListView*>(Control(name));
}

QAction* MainWindow::MenuAction(const std::string& caption) const {
  auto it = actions_.find(caption);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- applying the model ------------------------------------------------------------

void MainWindow::FlushNow() { Apply(queue_->Take()); }

// Marks every control, every menu tick and the window as changed, for the first Apply.
ChangeBatch MainWindow::EverythingChanged() {
  ChangeBatch all;
  for (const ControlDef& def : MainWindowControls()) {
    PendingChanges& c = all.controls[def.name];
    c.text = c.colour = c.picture = c.geometry = c.visibility = c.page = c.rows = c.selection = true;
  }
  for (const MenuItemDef& m : MainWindowMenu()) {
    if (m.caption != "-") all.ticks.insert(m.caption);
  }
  all.window = true;
  return all;
}

// Controls first, then anything that depends on their new state: list heights if any geometry
// moved, focus after visibility changed, the notice after page texts changed, then ticks and the
// window.
void MainWindow::Apply(const ChangeBatch& batch) {
  bool moved = false;
  for (const auto& [name, changes] : batch.controls) {
    ApplyControl(name, changes);
    moved = moved || changes.geometry;
  }
  if (moved) FitListsInPages();
  FollowOpenedList();
  if (!notice_.isEmpty()) ApplyNotice();
  if (!batch.ticks.empty()) ApplyTicks();
  if (batch.window) ApplyWindow();
}

// Geometry goes before text, as ApplyText compares a label's width with its text; visibility goes
// last, after the rows are in place.
void MainWindow::ApplyControl(const std::string& name, const PendingChanges& changes) {
  const ControlDef* def = FindControlDef(name);
  QWidget* w = Control(name);
  if (!def || !w) return;
  if (changes.geometry) {
    Geometry g = ui_->GetGeometry(name);
    w->setGeometry(g.left, g.top, g.width, g.height);
  }
  if (changes.text) ApplyText(*def, w);
  if (changes.colour) {
    std::uint32_t colour = ui_->TextColour(name);
    // Only links take a colour from the model here; other controls keep the colour from their
    // definition.
    if (auto* link = qobject_cast<LinkLabel*>(w); link && colour != kNoColour) {
      link->SetTextColour(Rgb(colour));
    }
  }
  if (changes.picture) {
    if (auto* picture = qobject_cast<PictureView*>(w)) picture->SetPictureBytes(ui_->Picture(name));
  }
  if (changes.page) {
    if (auto* tabs = qobject_cast<PagedControl*>(w)) ApplyPage(name, tabs);
  }
  // Lists are visited on every batch; ApplyRows checks the flags itself, and picture rows may
  // change without the rows flag.
  if (auto* list = qobject_cast<ListView*>(w)) ApplyRows(name, list, changes);
  if (changes.visibility) w->setVisible(ui_->IsVisible(name));
}

void MainWindow::ApplyText(const ControlDef& def, QWidget* w) {
  const Text text = ui_->GetText(def.name);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // Typing wrote this text already; rewriting it would move the cursor.
    if (FromQString(edit->text()) != text) edit->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // The definition's own captions in the window's language; any other
    // text as it came.
    const bool own = !def.text.empty() && TextToUtf8(text) == def.text;
    label->setText(own ? DefinitionText(def.text) : DisplayText(text));
    // A translated caption may be longer than the one the label was made for.
    if (own && !label->wordWrap() && label->sizeHint().width() > label->width()) {
      label->resize(label->sizeHint().width(), label->height());
    }
    // A named label reads its text as its description.
    if (!label->accessibleName().isEmpty()) label->setAccessibleDescription(label->text());
  }
}

void MainWindow::ApplyRows(const std::string& name, ListView* list, const PendingChanges& changes) {
  ListRowsModel* rows = list->Rows();
  bool reset = false;
  if (changes.rows) {
    // Only the rows the view lacks are read; a newer load resets it.
    const int shown = rows->rowCount();
    // E.g. with 10 rows shown, the model answers from row 10 of the same load and the new rows are
    // appended; a different load or another first row replaces every row.
    RowsSince since = ui_->RowsFrom(name, rows->Load(), shown);
    reset = !since.load.SameLoad(rows->Load()) || since.first != shown;
    if (reset) {
      rows->Reset(std::move(since.load), std::move(since.rows));
    } else {
      for (int r : changes.cellRows) {
        // Stops at the first row at or past the old count; those rows arrive whole through Append.
        if (r >= shown) break;  // appended since: read whole below
        rows->Update(r, ui_->RowCellsAt(name, r));
      }
      rows->Append(std::move(since.rows));
    }
  }
  if (rows->HasPosters()) {
    // A picture is taken only from the load shown; a newer load's pictures
    // wait for the reset its clear brings.
    const qreal dpr = list->devicePixelRatioF();
    auto takePicture = [&](int r) {
      // Only rows that have bytes waiting in the model get a picture.
      if (std::optional<Bytes> bytes = ui_->TakeRowPicture(rows->Load(), r)) {
        rows->SetRowPicture(r, std::move(*bytes), dpr);
      }
    };
    if (reset) {
      // A reset replaced every row, so every row's picture is asked for again.
      for (int r = 0; r < rows->rowCount(); ++r) takePicture(r);
    } else {
      for (int r : changes.pictureRows) takePicture(r);
    }
  }
  // After a reset the view's selection no longer matches the new rows, so the model's selection is
  // shown again.
  if (reset || changes.selection) list->ShowSelectedRow(ui_->SelectedRow(name));
}

void MainWindow::ApplyPage(const std::string& name, PagedControl* tabs) {
  const int page = ui_->CurrentPage(name);
  tabs->SetCurrentPage(page);
  if (name == names::DetailPages && page == kRecommendedPage && !catalogueShown_) {
    // The catalogue loads its current tab when 推荐 is first shown, as if
    // that tab had been chosen.
    catalogueShown_ = true;
    // The zero-delay timer runs the handler after this batch has been applied, outside Apply;
    // catalogueShown_ makes it happen once only.
    QTimer::singleShot(0, this, [this] {
      Run([&] { handlers_->InnerTabChanged(ui_->CurrentPage(names::CataloguePages)); });
    });
  }
}

// A list reaching below its page would hide its last rows and the bottom of
// its focus outline: it ends where the page ends.
void MainWindow::FitListsInPages() {
  for (const ControlDef& def : MainWindowControls()) {
    if (def.kind != ControlKind::ListView || def.parent.empty()) continue;
    QWidget* w = Control(def.name);
    const Geometry g = ui_->GetGeometry(def.name);
    // Pages fill their tab control, which may not be laid out yet.
    const int room = ui_->GetGeometry(def.parent).height - g.top;
    // E.g. a page 300 high holding a list at top 40 and 280 high leaves room for 260, so the list
    // is cut to 260; room of 0 or less keeps the definition's height.
    const int height = room > 0 ? std::min(g.height, room) : g.height;
    if (w->height() != height) w->resize(w->width(), height);
  }
}

void MainWindow::SetNotice(const QString& text) {
  notice_ = text;
  // Each of these lists shows the notice while it has no rows.
  for (const char* name : {names::ResultsList, names::HotSeriesList, names::NewMoviesList, names::HotVarietyList}) {
    List(name)->SetEmptyText(notice_);
  }
  ApplyNotice();
}

void MainWindow::ApplyNotice() {
  // The notice covers the first page only while cast, synopsis and poster are all empty; Apply
  // checks again on each batch, as any of them may arrive.
  const bool pageEmpty = ui_->GetText(names::CastLabel).empty() && ui_->GetText(names::SynopsisLabel).empty() &&
                         ui_->Picture(names::Poster).empty();
  firstPageNotice_->setText(notice_);
  firstPageNotice_->setVisible(!notice_.isEmpty() && pageEmpty);
  // Raised above the page's other controls, which were built before it.
  firstPageNotice_->raise();
}

const QLabel* MainWindow::FirstPageNotice() const {
  // Visible to its parent counts even while the window itself is hidden; null means the notice is
  // not shown.
  return firstPageNotice_->isVisibleTo(firstPageNotice_->parentWidget()) ? firstPageNotice_ : nullptr;
}

void MainWindow::ApplyTicks() {
  for (auto& [caption, action] : actions_) {
    // Only the sub-menu items are checkable, so only they take a tick from the model.
    if (action->isCheckable()) action->setChecked(ui_->IsTicked(caption));
  }
}

void MainWindow::ApplyWindow() {
  // The model sets the height only; the width stays as the definition made it.
  if (height() != ui_->WindowHeight()) setFixedSize(width(), ui_->WindowHeight());
  const bool onTop = ui_->AlwaysOnTop();
  if (onTop != alwaysOnTop_) {
    alwaysOnTop_ = onTop;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show();  // changing the flags hides the window
  }
  if (ui_->Minimised() && !isMinimized()) {
    // A window not yet shown is not minimised; the flag waits in the model.
    if (isVisible()) showMinimized();
  } else if (!ui_->Minimised() && isMinimized()) {
    showNormal();
  }
}

}  // namespace yz
