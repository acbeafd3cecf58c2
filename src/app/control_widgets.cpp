/*
 * Defines the window's small custom widgets. PictureView decodes its bytes through a
 * PictureDecoder and tags each request with a ticket, so that an answer to an earlier request is
 * dropped. TitleBar drags the window, while LogoView and SpinnerView only paint. GlyphButton and
 * LinkLabel add keyboard activation and a focus mark. PagedControl stacks its pages in one
 * rectangle and can put a TabStrip over the top edge, keeping the strip and the visible page in
 * step.
 */
#include "app/control_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include "app/picture_decoder.h"
#include "app/picture_decoding.h"
#include "app/window_style.h"

namespace yz {
namespace {

// The keypad modifier is ignored, so keypad Enter counts, but Ctrl+Return or Shift+Space do not.
bool IsActivationKey(const QKeyEvent* event) {
  const int key = event->key();
  return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
         (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// ---- PictureView ------------------------------------------------------------------

PictureView::PictureView(PictureDecoder* decoder, QWidget* parent)
    : QWidget(parent), decoder_(decoder) {}

void PictureView::SetPictureBytes(Bytes bytes) {
  // A new ticket is taken before anything else, so a decode still running for earlier bytes fails
  // the Wanted check in its callback.
  const LoadTicket ticket = asked_.Begin();
  image_ = QImage();
  placeholder_ = QPixmap();
  update();
  // Empty bytes leave the view blank, with no placeholder.
  if (bytes.empty()) return;
  // Decoded once at the size shown: a large picture costs no more than a small one.
  PictureRequest request{std::move(bytes), size(), devicePixelRatioF(), ticket};
  decoder_->Decode(std::move(request), this, [this, ticket](QImage image) {
    if (!ticket.Wanted()) return;
    // The placeholder appears only when decoding gave a null image and placeholderWhenUndecodable_
    // is set.
    if (image.isNull() && placeholderWhenUndecodable_) placeholder_ = PlaceholderPicture(size(), devicePixelRatioF());
    image_ = std::move(image);
    update();
  });
}

void PictureView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) {
    if (!placeholder_.isNull()) QPainter(this).drawPixmap(rect(), placeholder_);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The image is stretched to the widget's rectangle, with smooth scaling for any mismatch in
  // size.
  p.drawImage(rect(), image_);
}

// ---- TitleBar ---------------------------------------------------------------------

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The window manager moves the window where it can; otherwise follow the
  // mouse ourselves.
  QWindow* handle = window()->windowHandle();
  if (handle && handle->startSystemMove()) return;
  dragging_ = true;
  // The offset from the frame's corner to the cursor: a press at (500,300) on a frame at (400,280)
  // keeps (100,20), so the cursor at (600,350) puts the frame at (500,330).
  grabOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    window()->move(event->globalPosition().toPoint() - grabOffset_);
  }
}

void TitleBar::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// ---- LogoView ---------------------------------------------------------------------

LogoView::LogoView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintLogo(p, QRectF(rect()));
}

// ---- SpinnerView ------------------------------------------------------------------

SpinnerView::SpinnerView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Twelve steps of 80 ms each make one full turn in 960 ms; the timer runs only while the view is
  // shown.
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % 12;
    update();
  });
}

void SpinnerView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintSpinner(p, QRectF(rect()), step_);
}

void SpinnerView::showEvent(QShowEvent*) { timer_.start(); }
void SpinnerView::hideEvent(QHideEvent*) { timer_.stop(); }

// ---- GlyphButton ------------------------------------------------------------------

GlyphButton::GlyphButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void GlyphButton::keyPressEvent(QKeyEvent* event) {
  // Space is the button's own (pressed on the key going down, clicked on its
  // release); Enter and Return click at once.
  if (IsActivationKey(event) && event->key() != Qt::Key_Space) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool down = isDown();
  QColor ink(0xC8, 0xCB, 0xD2);
  // A pressed button gets the darker shade of its background, red for Close, and the glyph is
  // drawn in white over it.
  if (hovered_ || down) {
    QColor back = glyph_ == Glyph::Close ? QColor(0xE8, 0x45, 0x3C) : QColor(255, 255, 255, 28);
    if (down) back = glyph_ == Glyph::Close ? QColor(0xB8, 0x30, 0x2A) : QColor(255, 255, 255, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    ink = Qt::white;
  }
  QRectF box(rect());
  // The glyph drops by one pixel while the button is held down.
  if (down) box.translate(0, 1);
  PaintGlyph(p, glyph_, box, ink);
  if (hasFocus()) PaintFocusMark(p, rect());
}

void GlyphButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void GlyphButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// ---- LinkLabel --------------------------------------------------------------------

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  // Plain text, so a caption is never read as rich text.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::SetTextColour(const QColor& colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  // Emitted on the press itself, not on the release; the label still gets the event.
  if (event->button() == Qt::LeftButton) emit pressed();
  QLabel::mousePressEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  if (!IsActivationKey(event)) {
    QLabel::keyPressEvent(event);
    return;
  }
  // Activation keys do not reach QLabel, and a held key emits only once, because auto-repeats are
  // ignored.
  if (!event->isAutoRepeat()) emit pressed();
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  PaintFocusMark(p, rect().adjusted(2, 2, -2, -2));
}

// ---- TabStrip ---------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(false);
  setFocusPolicy(Qt::TabFocus);  // the arrow keys then turn the tabs
  NameScrollButtons();
}

void TabStrip::AddTab(const QString& caption) {
  const int index = addTab(caption);
  // The accessible name is trimmed, so any padding around a caption is not read out.
  setAccessibleTabName(index, caption.trimmed());
}

// The scroll buttons come named in English from the toolkit.
void TabStrip::NameScrollButtons() {
  // The toolkit makes the left one first.
  const QList<QToolButton*> buttons = findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  // With any count other than two, the buttons keep the names the toolkit gave them.
  if (buttons.size() != 2) return;
  buttons[0]->setAccessibleName(tr("向左滚动"));
  buttons[1]->setAccessibleName(tr("向右滚动"));
}

void TabStrip::changeEvent(QEvent* event) {
  // tr is evaluated again, so the names follow a change of language.
  if (event->type() == QEvent::LanguageChange) NameScrollButtons();
  QTabBar::changeEvent(event);
}

void TabStrip::paintEvent(QPaintEvent* event) {
  QTabBar::paintEvent(event);
  if (!hasFocus() || currentIndex() < 0) return;
  QPainter p(this);
  // The current tab can be partly scrolled out, so the mark is clipped to the strip.
  PaintFocusMark(p, tabRect(currentIndex()).intersected(rect()));
}

// ---- PagedControl -----------------------------------------------------------------

PagedControl::PagedControl(const std::vector<QString>& captions, bool showTabs, QWidget* parent)
    : QWidget(parent) {
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* page = new QWidget(this);
    // Only the first page starts visible.
    page->setVisible(i == 0);
    pages_.push_back(page);
  }
  if (showTabs) {
    tabs_ = new TabStrip(this);
    for (const QString& c : captions) tabs_->AddTab(c);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
      // A currentChanged for the page already shown is ignored; pageChosen fires only for a choice
      // made on the tabs, never for SetCurrentPage.
      if (index == current_) return;
      SetCurrentPage(index);
      emit pageChosen(index);
    });
  }
  Layout();
}

QWidget* PagedControl::Page(int index) const {
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[index] : nullptr;
}

void PagedControl::SetCurrentPage(int index) {
  // An index out of range changes nothing.
  if (!Page(index)) return;
  current_ = index;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setVisible(static_cast<int>(i) == index);
  }
  if (tabs_ && tabs_->currentIndex() != index) {
    // The blocker keeps this change made in code from reaching the currentChanged handler.
    QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
  }
  if (tabs_) tabs_->raise();
}

void PagedControl::resizeEvent(QResizeEvent*) { Layout(); }

void PagedControl::Layout() {
  // Every page covers the whole control, including the 23-pixel band the tab strip lies over, so
  // raise keeps the strip on top.
  for (QWidget* page : pages_) page->setGeometry(rect());
  if (tabs_) {
    tabs_->setGeometry(0, 0, width(), 23);
    tabs_->raise();
  }
}

}  // namespace yz
