// The widgets that carry the window definition's control kinds (besides the
// list views): picture boxes, the title bar, loading pictures, picture
// buttons, hyperlink labels and tab controls.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/icons.h"
#include "net/load_ticket.h"
#include "text/text.h"

namespace yz {

class PictureDecoder;

// Shows a picture given as the bytes of an image file, stretched to the box;
// bytes that are no picture show nothing. The bytes are decoded off the
// window thread at the size shown; nothing shows while they decode, and newer
// bytes drop a decode still running.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  // Bytes that give no picture show the placeholder instead of nothing.
  void SetPlaceholderWhenUndecodable(bool on) { placeholderWhenUndecodable_ = on; }
  PictureView(PictureDecoder* decoder, QWidget* parent = nullptr);
  void SetPictureBytes(Bytes bytes);
  bool HasPicture() const { return !image_.isNull(); }
  bool ShowsPlaceholder() const { return !placeholder_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureDecoder* decoder_;
  QImage image_;
  QPixmap placeholder_;  // shown for bytes that gave no picture
  bool placeholderWhenUndecodable_ = false;
  // The pictures asked for: only the newest is decoded and shown.
  LoadLine asked_;
};

// The borderless window's title bar: a coloured strip that drags the window.
class TitleBar : public QWidget {
  Q_OBJECT
 public:
  explicit TitleBar(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool dragging_ = false;
  QPoint grabOffset_;
};

class LogoView : public QWidget {
  Q_OBJECT
 public:
  explicit LogoView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An animated loading picture; it runs only while shown.
class SpinnerView : public QWidget {
  Q_OBJECT
 public:
  explicit SpinnerView(QWidget* parent = nullptr);
  bool IsAnimating() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int step_ = 0;
};

// A picture button drawn from a glyph, with normal, hover, pressed and
// focused looks. It takes the focus from the Tab key (a click leaves the focus
// where it was); Space, Enter and Return click it.
class GlyphButton : public QAbstractButton {
  Q_OBJECT
 public:
  GlyphButton(Glyph glyph, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Glyph glyph_;
  bool hovered_ = false;
};

// A hyperlink label: plain text, its own text colour, raises pressed() when
// the left button goes down on it, or on Space, Enter or Return while it has
// the focus (which only the Tab key gives it).
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);
  void SetTextColour(const QColor& colour);

 signals:
  void pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// The tab strip of a tab control. Its captions are drawn as given, padding
// and all; its tabs are named without the padding. The current tab carries
// the focus mark while the strip has the focus.
class TabStrip : public QTabBar {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent = nullptr);
  void AddTab(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void NameScrollButtons();
};

// A tab control: one child container per page, all covering the control, of
// which only the current one is shown; with `showTabs` a tab strip lies over
// the top. pageChosen() is raised only when the user picks a tab.
class PagedControl : public QWidget {
  Q_OBJECT
 public:
  PagedControl(const std::vector<QString>& captions, bool showTabs, QWidget* parent = nullptr);
  QWidget* Page(int index) const;
  int CurrentPage() const { return current_; }
  void SetCurrentPage(int index);
  TabStrip* Tabs() const { return tabs_; }

 signals:
  void pageChosen(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  std::vector<QWidget*> pages_;
  TabStrip* tabs_ = nullptr;
  int current_ = 0;
};

}  // namespace yz
