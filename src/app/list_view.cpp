/*
 * Shows a definition's list as a flat table: ListRowsModel keeps each row's cells, their display
 * texts and two poster pixmaps, and ListView presents it with single-row selection and its own
 * press, Enter and settle signals. Posters are decoded by the PictureDecoder only near the rows on
 * screen. ListView reports the shown span on scroll, resize, show and reset, and FollowView
 * decodes nearby kept bytes and drops far pixmaps back to the placeholder. Each decode carries a
 * LoadTicket, and a result is placed only while its row still holds it. The view attaches its
 * model on first show, focus or row request.
 */
#include "app/list_view.h"

#include <QAccessible>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <QApplication>

#include <set>

#include "app/picture_decoder.h"
#include "app/picture_decoding.h"
#include "app/qt_text.h"
#include "app/window_style.h"
#include "controls/names.h"

namespace yz {
namespace {

// Lists whose column captions are worth showing as a header.
bool ShowsHeader(const ControlDef& def) { return def.name == names::SiteList; }

// Used both in the style sheet's selected-item rule and as the backdrop of selected posters, so a
// transparent poster matches its selected row.
constexpr std::uint32_t kSelectedRowBackground = 0x464A56;

// A definition without a colour falls back to a dark default; the same colour backs the style
// rules and the unselected posters.
QColor ListBackground(const ControlDef& def) {
  return Rgb(def.background == kNoColour ? 0x2B2D33 : def.background);
}

}  // namespace

// Rules are scoped by the list's name property, so each list gets its own colours in one
// window-wide sheet. The arguments fill %1 background, %2 text, %3 selected text (the text 25
// percent lighter), %4 selected row, %5 focus border and %6 the selector.
QString ListStyleRules(const ControlDef& def) {
  const QColor back = ListBackground(def);
  const QColor ink = Rgb(def.textColour == kNoColour ? 0xC0C0C0 : def.textColour);
  const QString list = QStringLiteral("QTreeView[%1=\"%2\"]").arg(QLatin1String(kListProperty), FromUtf8(def.name));
  return QStringLiteral(
             // A border in the list's own colour that lights up with the focus.
             "%6 { background: %1; color: %2; border: 1px solid %1; outline: 0; }"
             "%6:focus { border-color: %5; }"
             "%6::item { padding: 0 2px; }"
             "%6::item:hover { background: rgba(255,255,255,14); }"
             "%6::item:selected { background: %4; color: %3; }"
             "%6 QHeaderView { background: %1; border: none; }"
             "%6 QHeaderView::section { background: %1; color: %2; border: none;"
             " border-bottom: 1px solid #3A3D46; padding: 2px; }")
      .arg(back.name(), ink.name(), ink.lighter(125).name(), Rgb(kSelectedRowBackground).name(),
           QLatin1String(kFocusMarkColour), list);
}

namespace {

// Draws a row's poster itself, as it is: the style would tint the picture of
// a selected row in the selection's colour.
class PosterDelegate : public QStyledItemDelegate {
 public:
  PosterDelegate(ListRowsModel* rows, QObject* parent) : QStyledItemDelegate(parent), rows_(rows) {}

  // Only column 0 carries the poster: the style draws the cell with its icon removed, then the
  // poster is drawn fitted and centred in the decoration area.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Taken before the icon is removed from the option, so the rect is the one the style lays out
    // for a decorated cell.
    const QRect at = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QPixmap poster = selected ? rows_->SelectedPoster(index.row()) : rows_->Poster(index.row());
    if (poster.isNull()) return;
    // Fitted in device-independent pixels: a 200 x 300 poster in a 60 x 80 area becomes 53 x 80
    // and is centred with 3 or 4 pixels on each side.
    QSize size = poster.deviceIndependentSize().toSize().scaled(at.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(at.center());
    painter->drawPixmap(target, poster);
  }

 private:
  ListRowsModel* rows_;
};

}  // namespace

// ---- ListRowsModel ----------------------------------------------------------------

ListRowsModel::ListRowsModel(const ControlDef& def, PictureDecoder* posters, QObject* parent)
    : QAbstractTableModel(parent), def_(def), decoder_(posters) {
  // Without a decoder the list has no posters, and every row's pixmaps stay null.
  if (decoder_) placeholder_ = PlaceholderPicture(QSize(kPosterWidth, kPosterHeight));
}

// Each new row starts on the placeholder for both looks; cells keep the Text values that Update
// compares, and shown holds what the view displays.
ListRowsModel::Row ListRowsModel::MakeRow(std::vector<Text> cells) const {
  Row row;
  row.shown.reserve(cells.size());
  for (const Text& c : cells) row.shown.push_back(DisplayText(c));
  row.cells = std::move(cells);
  row.poster = row.selectedPoster = placeholder_;
  return row;
}

void ListRowsModel::Reset(LoadTicket load, std::vector<std::vector<Text>> rows) {
  beginResetModel();
  // Decodes for the rows gone are skipped when their turn comes.
  for (const Row& r : rows_) r.picture.Supersede();
  rows_.clear();
  held_.clear();
  rows_.reserve(rows.size());
  for (auto& cells : rows) rows_.push_back(MakeRow(std::move(cells)));
  load_ = std::move(load);
  // The view starts again at the top.
  viewLast_ -= viewFirst_;
  viewFirst_ = 0;
  endResetModel();
  ++resets_;
}

void ListRowsModel::Append(std::vector<std::vector<Text>> rows) {
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  // Rows go after the last one: with 10 rows and 3 appended, the range given is 10 to 12.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (auto& cells : rows) rows_.push_back(MakeRow(std::move(cells)));
  endInsertRows();
}

void ListRowsModel::Update(int row, std::vector<Text> cells) {
  // Identical cells change nothing and ask for no repaint; changed cells carry over the row's
  // bytes, pixmaps and decode ticket, so its picture and any decode under way stay with it.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].cells == cells) return;
  Row fresh = MakeRow(std::move(cells));
  fresh.posterBytes = std::move(rows_[row].posterBytes);
  fresh.poster = std::move(rows_[row].poster);
  fresh.selectedPoster = std::move(rows_[row].selectedPoster);
  fresh.picture = std::move(rows_[row].picture);
  rows_[row] = std::move(fresh);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Three cases: no bytes place the placeholder; bytes larger than the shown picture are decoded at
// once and not kept; smaller bytes are kept, and decoded only within kDecodeAround rows of the
// view.
void ListRowsModel::SetRowPicture(int row, Bytes bytes, qreal devicePixelRatio) {
  if (!decoder_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  devicePixelRatio_ = devicePixelRatio;
  Row& r = rows_[row];
  r.posterBytes.clear();
  // The row's earlier decode no longer counts as held; the cases below set that afresh.
  held_.erase(row);
  // Four bytes per pixel at device size: at ratio 1.5, a W x H poster counts the whole parts of
  // 1.5W and 1.5H, times 4.
  const qint64 shownBytes = qint64(kPosterWidth * devicePixelRatio) * qint64(kPosterHeight * devicePixelRatio) * 4;
  if (bytes.empty()) {
    StartDecode(row, {}, false);
  } else if (static_cast<qint64>(bytes.size()) > shownBytes) {
    // Larger than the picture they make: the picture is what the row keeps,
    // wherever the row is.
    StartDecode(row, std::move(bytes), NearView(row, 0));
  } else {
    r.posterBytes = std::move(bytes);
    if (NearView(row, kDecodeAround)) {
      // The second argument is true only for rows inside the view itself, which get the decoder's
      // kAhead priority.
      DecodePoster(row, NearView(row, 0));
    } else {
      DropPicture(row);  // an older picture of the row is not what it shows now
    }
  }
}

// Takes the first and last rows on screen. It drops the pixmaps of held rows more than kKeepAround
// rows away, then decodes unheld rows that have kept bytes: first those in view, then alternately
// below and above, up to kDecodeAround.
void ListRowsModel::FollowView(int first, int last) {
  if (!decoder_) return;
  viewFirst_ = first;
  // A last row before the first is taken as the first, so the span holds at least one row.
  viewLast_ = std::max(first, last);
  // Far from the view: back to the bytes alone.
  std::vector<int> far(held_.begin(), held_.lower_bound(viewFirst_ - kKeepAround));
  far.insert(far.end(), held_.upper_bound(viewLast_ + kKeepAround), held_.end());
  for (int row : far) DropPicture(row);
  // The rows in view, then outwards on both sides.
  const int count = static_cast<int>(rows_.size());
  auto decode = [&](int row, bool inView) {
    // Skipped rows are out of range, have no kept bytes (none given, or decoded and not kept), or
    // are already held.
    if (row < 0 || row >= count || rows_[row].posterBytes.empty() || held_.count(row)) return;
    DecodePoster(row, inView);
  };
  for (int row = viewFirst_; row <= viewLast_ && row < count; ++row) decode(row, true);
  for (int d = 1; d <= kDecodeAround; ++d) {
    // One row below, then one above, so both sides fill at the same pace.
    decode(viewLast_ + d, false);
    decode(viewFirst_ - d, false);
  }
}

// held_ marks rows whose kept bytes have a decode started or finished, so FollowView does not
// start them again.
void ListRowsModel::DecodePoster(int row, bool inView) {
  held_.insert(row);
  StartDecode(row, rows_[row].posterBytes, inView);
}

// Each decode gets a fresh ticket and supersedes the row's previous one; the callback carries row
// and ticket so that PlacePoster can tell a stale result.
void ListRowsModel::StartDecode(int row, Bytes bytes, bool inView) {
  Row& r = rows_[row];
  r.picture.Supersede();
  const LoadTicket picture = LoadTicket::Fresh();
  r.picture = picture;
  // Empty bytes place the placeholder at once, without the decoder.
  if (bytes.empty()) {
    PlacePoster(row, picture, QImage());
    return;
  }
  PictureRequest request{std::move(bytes), QSize(kPosterWidth, kPosterHeight), devicePixelRatio_, picture};
  decoder_->Decode(
      std::move(request), this, [this, row, picture](QImage image) { PlacePoster(row, picture, image); },
      inView ? PictureDecoder::kAhead : PictureDecoder::kBehind);
}

// Returns a row to its bytes alone. The repaint is skipped when both looks already are the
// placeholder, compared by cache key.
void ListRowsModel::DropPicture(int row) {
  Row& r = rows_[row];
  r.picture.Supersede();
  r.picture = LoadTicket();
  held_.erase(row);
  if (r.poster.cacheKey() == placeholder_.cacheKey() && r.selectedPoster.cacheKey() == placeholder_.cacheKey()) return;
  r.poster = r.selectedPoster = placeholder_;
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

void ListRowsModel::PlacePoster(int row, const LoadTicket& picture, const QImage& image) {
  // A result for a row since removed, or for a row that now holds another ticket, is dropped.
  if (row >= static_cast<int>(rows_.size()) || !rows_[row].picture.SameLoad(picture)) return;
  Row& r = rows_[row];
  if (image.isNull()) {
    r.poster = r.selectedPoster = placeholder_;
  } else {
    // Transparent areas show the row's background, selected or not.
    r.poster = QPixmap::fromImage(OverBackground(image, ListBackground(def_)));
    // An opaque image looks the same on either background, so the selected look shares the normal
    // pixmap.
    r.selectedPoster = image.hasAlphaChannel()
                           ? QPixmap::fromImage(OverBackground(image, Rgb(kSelectedRowBackground)))
                           : r.poster;
  }
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

// Each pixmap is counted once per cache key, so the shared placeholder and a shared selected look
// count once; a 120 x 160 pixmap at 32 bits counts 76800 bytes.
qint64 ListRowsModel::PosterBytes() const {
  std::set<qint64> counted;
  qint64 bytes = 0;
  for (const Row& r : rows_) {
    for (const QPixmap* p : {&r.poster, &r.selectedPoster}) {
      if (p->isNull() || !counted.insert(p->cacheKey()).second) continue;
      bytes += qint64(p->width()) * p->height() * p->depth() / 8;
    }
  }
  return bytes;
}

QPixmap ListRowsModel::Poster(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[row].poster;
}

QPixmap ListRowsModel::SelectedPoster(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[row].selectedPoster;
}

// Joins the texts of the visible cells into one line: cells "A\nB" and "C   D" give "A，B，C，D",
// with the separator taken through translation.
QString ListRowsModel::RowName(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  // Lines, and runs of spaces that set texts apart, become one separator.
  static const QRegularExpression breaks(QStringLiteral("\\n|\\s{2,}"));
  QStringList parts;
  const Row& r = rows_[row];
  // Bounded by both lists, so a row with more or fewer cells than columns stops at the shorter.
  for (std::size_t c = 0; c < r.shown.size() && c < def_.columns.size(); ++c) {
    if (def_.columns[c].width == 0) continue;  // hidden: never read out
    for (const QString& part : r.shown[c].split(breaks, Qt::SkipEmptyParts)) {
      const QString trimmed = part.trimmed();
      if (!trimmed.isEmpty()) parts.push_back(trimmed);
    }
  }
  return parts.join(tr("，"));
}

// A flat table: only the root has rows and columns.
int ListRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(def_.columns.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[index.row()];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return column < static_cast<int>(row.shown.size()) ? row.shown[column] : QString();
    case Qt::DecorationRole:
      if (decoder_ && column == 0) {
        // The same picture when selected: the style would tint it otherwise.
        QIcon icon;
        icon.addPixmap(row.poster, QIcon::Normal);
        icon.addPixmap(row.selectedPoster, QIcon::Selected);
        return icon;
      }
      return {};
    case Qt::ToolTipRole:  // the whole text of a cell that may be cut short
      if (column < static_cast<int>(row.shown.size()) && !row.shown[column].isEmpty()) {
        return row.shown[column];
      }
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(def_.columns[column].centred ? Qt::AlignCenter
                                                              : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
      // With posters, each row is the poster's height plus 6 pixels, at the column's width.
      if (decoder_) return QSize(def_.columns[column].width, kPosterHeight + 6);
      return {};
    default:
      return {};
  }
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return DefinitionText(def_.columns[section].caption);
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(def_.columns[section].centred ? Qt::AlignCenter
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

// ---- ListView ---------------------------------------------------------------------

ListView::ListView(const ControlDef& def, PictureDecoder* posters, QWidget* parent)
    : QTreeView(parent), def_(def), rows_(new ListRowsModel(def, posters, this)) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  // Only poster lists wrap words; their rows are poster-tall.
  setWordWrap(posters != nullptr);
  setFrameShape(QFrame::NoFrame);
  setFont(ControlFont(def.fontPx, def.bold));
  if (posters) setIconSize(QSize(kPosterWidth, kPosterHeight));
  setProperty(kListProperty, FromUtf8(def.name));  // picks its rules in the window's style sheet
  if (posters) setItemDelegate(new PosterDelegate(rows_, this));
  if (posters) {
    // The posters decoded follow the rows shown.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListView::ReportShownRows);
    // Queued, so the report runs after the view has handled the reset and indexAt can find the new
    // rows.
    connect(rows_, &QAbstractItemModel::modelReset, this, &ListView::ReportShownRows, Qt::QueuedConnection);
  }
  // After a keyboard move, the row is reported as settled only once kSettleMs pass without another
  // move; each move restarts the timer.
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    const QModelIndex current = currentIndex();
    if (current.isValid()) emit selectionSettled(current.row());
  });
  // Rows gone: a moment's wait for a row that is no more ends.
  connect(rows_, &QAbstractItemModel::modelReset, &settle_, &QTimer::stop);
}

// Most lists start on a page not shown; setting up a view of the rows (its
// header measured, its selection) waits until the list is shown or a row of
// it is asked for.
void ListView::AttachRows() {
  if (attached_) return;
  attached_ = true;
  // Must come before selectionModel() is used below, which has a selection model only once a model
  // is set.
  setModel(rows_);
  ApplyColumns();
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // Changes made while showing_ is set come from this class or from a press that reports
            // its own row, not from a selection edit.
            if (showing_) return;
            emit selectionEdited(current.isValid() ? current.row() : -1);
            // Only keyboard moves start the settle wait; presses and Enter report rows at once.
            if (keying_ && current.isValid()) settle_.start();
          });
}

void ListView::ApplyColumns() {
  QHeaderView* h = header();
  h->setVisible(ShowsHeader(def_));
  h->setStretchLastSection(false);
  h->setSectionsMovable(false);
  // Fixed sizes with no minimum, so the definition's widths hold exactly, down to zero.
  h->setSectionResizeMode(QHeaderView::Fixed);
  h->setMinimumSectionSize(0);
  for (int i = 0; i < static_cast<int>(def_.columns.size()); ++i) {
    const int width = def_.columns[i].width;
    // A width of 0 hides the column; it still holds its texts.
    h->setSectionHidden(i, width == 0);
    if (width > 0) h->resizeSection(i, width);
  }
}

void ListView::ShowSelectedRow(int row) {
  // Before attaching, a request to clear needs nothing: no row can be selected yet.
  if (!attached_ && row < 0) return;  // nothing selected there yet
  AttachRows();
  showing_ = true;
  // Moving to a different row cancels a settle report still pending for the old one.
  if (row != (currentIndex().isValid() ? currentIndex().row() : -1)) settle_.stop();
  if (row >= 0 && row < rows_->rowCount()) {
    // The row the user pressed is current already (in the column pressed):
    // making another cell current would scroll a partly shown row into view
    // under the mouse, between the two clicks of a double-click.
    const QModelIndex current = currentIndex();
    const QModelIndex index = current.row() == row ? current : rows_->index(row, 0);
    // Made while showing_ is set, so the currentRowChanged handler emits nothing for it.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
  } else {
    // Out-of-range rows, -1 included, clear both the selection and the current index.
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  showing_ = false;
}

void ListView::mousePressEvent(QMouseEvent* event) {
  // The row is taken before the base handler runs, since that handler may move the current index.
  QModelIndex index = indexAt(event->position().toPoint());
  const int row = index.isValid() ? index.row() : -1;
  showing_ = true;  // the press reports the row itself
  QTreeView::mousePressEvent(event);
  showing_ = false;
  settle_.stop();  // the press shows the row itself
  // A press of another button only reports the row as edited. The left button emits rowPressed,
  // with -1 for empty space after the selection is cleared.
  if (event->button() != Qt::LeftButton) {
    if (row >= 0) emit selectionEdited(row);
    return;
  }
  if (row < 0) ShowSelectedRow(-1);
  emit rowPressed(row);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QModelIndex index = indexAt(event->position().toPoint());
  // Guarded like a press, so the current-row change made by the base handler is not reported as an
  // edit.
  showing_ = true;
  QTreeView::mouseDoubleClickEvent(event);
  showing_ = false;
  if (event->button() == Qt::LeftButton && index.isValid()) emit rowDoubleClicked(index.row());
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter with no modifier but the keypad opens the row. Any other key, or Enter with other
  // modifiers, goes to the tree view with keying_ set, so a move it makes starts the settle wait.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    keying_ = true;
    QTreeView::keyPressEvent(event);
    keying_ = false;
    return;
  }
  settle_.stop();  // Enter shows the row as a press does
  const QModelIndex current = currentIndex();
  if (current.isValid()) emit rowEntered(current.row());
  // Accepted, so the key does not travel on to the parent widget.
  event->accept();
}

// Attaches and runs the pending layout, so the rect holds before the first paint. It spans the
// viewport's width in the view's own coordinates, and is empty when the row has no visual rect.
QRect ListView::RowRect(int row) {
  AttachRows();
  executeDelayedItemsLayout();
  QRect r = visualRect(rows_->index(row, 0));
  if (!r.isValid()) return {};
  r.setLeft(0);
  r.setRight(viewport()->width() - 1);
  return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

void ListView::SetEmptyText(const QString& text) {
  if (text == emptyText_) return;
  emptyText_ = text;
  viewport()->update();
}

void ListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // Drawn over the viewport only for an empty list with a text set, inset 8 pixels and wrapped.
  if (emptyText_.isEmpty() || rows_->rowCount() > 0) return;
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Text));
  p.setFont(ControlFont(12, false));
  p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             emptyText_);
}

void ListView::focusInEvent(QFocusEvent* event) {
  AttachRows();
  // Coming in by Tab leaves the selection as it was: the view would make its
  // first row current, and nothing was chosen there.
  const bool hadCurrent = currentIndex().isValid();
  showing_ = true;
  QTreeView::focusInEvent(event);
  if (!hadCurrent && currentIndex().isValid()) {
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  showing_ = false;
}

// Finds the rows at the viewport's top and bottom edges: an empty area at the bottom reports up to
// the last row, and an empty top reports from row 0.
void ListView::ReportShownRows() {
  if (!attached_ || !rows_->HasPosters() || rows_->rowCount() == 0) return;
  const QModelIndex top = indexAt(QPoint(0, 0));
  const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
  const int first = top.isValid() ? top.row() : 0;
  rows_->FollowView(first, bottom.isValid() ? bottom.row() : rows_->rowCount() - 1);
}

void ListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // A taller or shorter view shows another span, so it is reported again.
  ReportShownRows();
}

void ListView::showEvent(QShowEvent* event) {
  AttachRows();
  QTreeView::showEvent(event);
  ReportShownRows();
}

// The whole width is repainted because focus and selection are drawn across all columns.
void ListView::RepaintRow(int row) {
  const QModelIndex first = rows_->index(row, 0);
  QRect rect = visualRect(first);
  rect.setLeft(0);
  rect.setRight(viewport()->width());
  viewport()->update(rect);
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Not the tree view's own: it names cells, hidden columns counted, to
  // assistive tools, where ours are rows (app/accessibility.h).
  QAbstractItemView::currentChanged(current, previous);
  // Both the row left and the row entered are repainted across their full width, which carries the
  // focus mark.
  if (previous.isValid()) RepaintRow(previous.row());
  if (current.isValid()) RepaintRow(current.row());
  // Only while an assistive tool is listening and the list has the focus; the child named is the
  // row.
  if (QAccessible::isActive() && current.isValid() && hasFocus()) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
  }
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  if (!QAccessible::isActive()) return;
  for (const QModelIndex& index : selected.indexes()) {
    // The selection covers every column of a row; column 0 stands for the row, so each row is
    // announced once.
    if (index.column() != 0) continue;
    QAccessibleEvent event(this, QAccessible::Selection);
    event.setChild(index.row());
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace yz
