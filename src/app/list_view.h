// A list view in report view, showing one list of the control layer: the
// columns, widths, alignment, colours and font of its definition, and for the
// search results a 90 x 120 poster per row.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTimer>
#include <QTreeView>

#include <set>
#include <string>
#include <vector>

#include "controls/window_definition.h"
#include "net/load_ticket.h"
#include "text/text.h"

namespace yz {

class PictureDecoder;

inline constexpr int kPosterWidth = 90;
inline constexpr int kPosterHeight = 120;

// The rows as the view last saw them in the control layer. A row keeps its
// poster in the smaller of two forms: the bytes as they came, or the picture
// shown, at most 90 x 120 x 4 bytes at a pixel ratio of 1 (twice that for a
// poster with transparent areas, which has a second picture for the selected
// row). Rows that keep the bytes hold the picture only near the view: a row
// coming near is decoded from its bytes, the rows in view first, and a row
// gone far drops its picture for the placeholder.
class ListRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Rows on either side of the view whose posters are decoded, and beyond
  // which a decoded poster is dropped.
  static constexpr int kDecodeAround = 150;
  static constexpr int kKeepAround = 400;

  // `posters` decodes the rows' posters; null for a list without posters.
  ListRowsModel(const ControlDef& def, PictureDecoder* posters, QObject* parent = nullptr);

  // The load of the control layer that the rows shown belong to.
  const LoadTicket& Load() const { return load_; }
  // Shows `rows` of `load` in place of every row shown.
  void Reset(LoadTicket load, std::vector<std::vector<Text>> rows);
  // Adds rows of the load shown after the last.
  void Append(std::vector<std::vector<Text>> rows);
  // Shows new cells for a row; the same cells repaint nothing.
  void Update(int row, std::vector<Text> cells);
  // Keeps `bytes` as the row's poster and, near the view, shows them once
  // decoded off the window thread, over the row's background; the
  // placeholder stands in until then and for missing or undecodable bytes. A
  // newer picture for the row, or a reset, drops a decode still running.
  void SetRowPicture(int row, Bytes bytes, qreal devicePixelRatio);
  // The view shows rows `first` to `last`: decodes the posters near them
  // that are not decoded yet, those in view first, and drops those far away.
  void FollowView(int first, int last);
  // Rows keeping bytes that hold their decoded poster or wait for it: none
  // farther than kKeepAround from the view.
  int PicturesHeld() const { return static_cast<int>(held_.size()); }
  bool HasPosters() const { return decoder_ != nullptr; }
  int Resets() const { return resets_; }
  QPixmap Poster(int row) const;
  // The poster as drawn on the selected row.
  QPixmap SelectedPoster(int row) const;
  // What a sighted user reads on the row: its shown texts, line by line,
  // without the hidden columns.
  QString RowName(int row) const;
  // Bytes of the pictures the rows hold (the shared placeholder once).
  qint64 PosterBytes() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    std::vector<Text> cells;
    std::vector<QString> shown;
    Bytes posterBytes;  // as they came; decoded again when the row comes near
    QPixmap poster;
    QPixmap selectedPoster;  // the same unless the poster has transparent areas
    LoadTicket picture;  // the decode whose result the row awaits
  };
  Row MakeRow(std::vector<Text> cells) const;
  bool NearView(int row, int around) const { return row >= viewFirst_ - around && row <= viewLast_ + around; }
  // Starts decoding the row's kept bytes; `inView` goes ahead of the rest.
  void DecodePoster(int row, bool inView);
  // Shows `bytes` on the row once decoded, in place of any decode under way.
  void StartDecode(int row, Bytes bytes, bool inView);
  // Back to the placeholder, dropping a decode under way; keeps the bytes.
  void DropPicture(int row);
  void PlacePoster(int row, const LoadTicket& picture, const QImage& image);

  const ControlDef& def_;
  PictureDecoder* decoder_;
  std::vector<Row> rows_;
  LoadTicket load_;
  QPixmap placeholder_;
  int resets_ = 0;
  std::set<int> held_;  // rows keeping bytes with their picture decoded or being decoded
  int viewFirst_ = 0, viewLast_ = 0;
  qreal devicePixelRatio_ = 1.0;
};

// A list's look, as rules for the window's one style sheet: they match the
// list by the property below, which the list sets on itself. One sheet on the
// window is parsed once; a sheet on every list cost each its own parse and style.
inline constexpr char kListProperty[] = "yzList";
QString ListStyleRules(const ControlDef& def);

class ListView : public QTreeView {
  Q_OBJECT
 public:
  // `posters` as for ListRowsModel.
  ListView(const ControlDef& def, PictureDecoder* posters, QWidget* parent = nullptr);
  ListRowsModel* Rows() const { return rows_; }
  const std::string& Name() const { return def_.name; }
  // Shows the control layer's selected row; raises nothing.
  void ShowSelectedRow(int row);
  // Sets up the view of the rows (model, columns, selection). Most lists
  // start on a page not shown, so this waits until the list is first shown
  // or a row of it is asked for; it may be asked for sooner.
  void AttachRows();
  // The whole row's rectangle in the view's coordinates, laid out first.
  QRect RowRect(int row);
  // A text shown where the rows would be, while there are none.
  void SetEmptyText(const QString& text);
  const QString& EmptyText() const { return emptyText_; }

 signals:
  // The left button went down on `row` (-1 off the rows), after the view
  // selected it.
  void rowPressed(int row);
  void rowDoubleClicked(int row);
  // Enter or Return on the current row.
  void rowEntered(int row);
  // The user moved the selection some other way (keyboard).
  void selectionEdited(int row);
  // The keyboard moved the selection and left it on `row` for a moment.
  void selectionSettled(int row);

 public:
  // How long a row chosen by the keyboard must stay chosen before it counts.
  static constexpr int kSettleMs = 150;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Whole rows repainted, and assistive tools told of rows, not cells.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  void ApplyColumns();
  void RepaintRow(int row);
  // Tells the rows which of them the view shows.
  void ReportShownRows();

  const ControlDef& def_;
  ListRowsModel* rows_;
  bool attached_ = false;  // the rows model set on the view (AttachRows)
  bool showing_ = false;  // applying the control layer's selection
  bool keying_ = false;   // a key is moving the selection
  QTimer settle_;         // runs from the last keyboard move
  QString emptyText_;
};

}  // namespace yz
