#include "play/player_window.h"

#include <QChildEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QWebEngineCertificateError>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "controls/names.h"
#include "core/address_options.h"
#include "play/certificate_trust.h"
#include "play/right_button_guard.h"

namespace yz {

namespace {

constexpr char kGuardedProperty[] = "yzRightButtonGuard";

// A page that opens no further window: pop-ups, target=_blank links and the
// like all end here and get none.
class RefusingPage : public QWebEnginePage {
 public:
  RefusingPage(QWebEngineProfile* profile, std::function<void()> onRefused, QObject* parent)
      : QWebEnginePage(profile, parent), onRefused_(std::move(onRefused)) {}

 protected:
  QWebEnginePage* createWindow(WebWindowType) override {
    onRefused_();
    return nullptr;
  }
  // Warnings and errors go to stderr, as the engine's own do, with the
  // page's control characters shown: they would drive the user's terminal.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (level == InfoMessageLevel) return;
    std::fprintf(stderr, "js: %s (%s:%d)\n", Printable(message.toStdString()).c_str(),
                 Printable(source.toStdString()).c_str(), line);
  }

 private:
  std::function<void()> onRefused_;
};

}  // namespace

PlayerWindow::PlayerWindow(bool alwaysOnTop, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(50, 50, 680, 440);

  // Without a storage name the profile is off the record: nothing reaches disk.
  profile_ = new QWebEngineProfile(this);
  view_ = new QWebEngineView(this);
  view_->setObjectName(QString::fromUtf8(names::PlayerView));
  view_->setPage(new RefusingPage(profile_, [this] { OnBrowserNewWindow(); }, view_));
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setGeometry(-1, -1, 680, 416);

  QWebEngineSettings* settings = view_->page()->settings();
  // The user asked to play: the video may start without a click in the page.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  connect(view_->page(), &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            request.accept();
            pageFullScreen_ = request.toggleOn();
            if (request.toggleOn())
              showFullScreen();
            else
              showNormal();
          });

  // A certificate the engine refuses may still chain to the requests' bundle.
  connect(view_->page(), &QWebEnginePage::certificateError, this,
          [this](QWebEngineCertificateError error) {
            if (trust_ && error.isOverridable() && trust_->Accepts(error.certificateChain(), error.url().host()))
              error.acceptCertificate();
            else
              error.rejectCertificate();
          });

  // The full-screen keys work where the user watches too. Esc belongs to the
  // page except in full screen.
  auto* fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
  connect(fullScreenKey, &QShortcut::activated, this, [this] { SetFullScreen(!isFullScreen()); });
  leaveFullScreenKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  leaveFullScreenKey_->setEnabled(false);
  connect(leaveFullScreenKey_, &QShortcut::activated, this, [this] { SetFullScreen(false); });
  // Ctrl+W closes the player as it closes a browser tab.
  auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(closeKey, &QShortcut::activated, this, &QWidget::close);

  guard_ = new RightButtonGuard(this);
  // The inner input widget appears with the first document and is replaced
  // on some navigations: each new child of the view gets the guard at once.
  view_->installEventFilter(this);
  for (QWidget* child : view_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    Hook(child);
  connect(view_, &QWebEngineView::loadFinished, this, &PlayerWindow::OnBrowserReady);

  OnPlayerCreated(alwaysOnTop);
}

PlayerWindow::~PlayerWindow() {
  // The page must go before its profile.
  view_->removeEventFilter(this);
  delete view_;
  view_ = nullptr;
}

void PlayerWindow::OnPlayerCreated(bool alwaysOnTop) {
  setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTop);
}

bool PlayerWindow::IsPlayableAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void PlayerWindow::Navigate(const QString& address) {
  QUrl url(address);
  if (!IsPlayableAddress(url)) {
    std::fprintf(stderr, "yingzhou-player: refusing the address %s\n", Printable(address.toStdString()).c_str());
    view_->setUrl(QUrl(QStringLiteral("about:blank")));
    return;
  }
  view_->setUrl(url);
}

void PlayerWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }

void PlayerWindow::SetOnTop(bool on) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides a shown window
  if (visible) show();
}

void PlayerWindow::SetFullScreen(bool on) {
  if (on == isFullScreen()) return;
  if (on) {
    showFullScreen();
    return;
  }
  // A page in its own full screen answers with a request to leave it.
  if (pageFullScreen_) view_->page()->triggerAction(QWebEnginePage::ExitFullScreen);
  showNormal();
}

// ---- size ------------------------------------------------------------------

QRect PlayerWindow::BrowserGeometry(QSize outerSize) {
  return QRect(-1, -1, outerSize.width() + 5, std::max(0, outerSize.height() - 35));
}

QPoint PlayerWindow::PlaceBeside(const QRect& main, QSize size, const QRect& screen) {
  constexpr int kGap = 8;
  const int screenEnd = screen.x() + screen.width();
  const int right = main.x() + main.width() + kGap;
  const int left = main.x() - kGap - size.width();
  int x;
  if (right + size.width() <= screenEnd) {
    x = right;
  } else if (left >= screen.x()) {
    x = left;
  } else {
    // Fits on neither side: on the roomier one, overlapping the main window.
    x = screenEnd - right >= left - screen.x() ? screenEnd - size.width() : screen.x();
  }
  x = std::clamp(x, screen.x(), std::max(screen.x(), screenEnd - size.width()));
  const int y = std::clamp(main.y(), screen.y(),
                           std::max(screen.y(), screen.y() + screen.height() - size.height()));
  return {x, y};
}

// The browser follows the window's outer size. Where the window manager
// draws no frame (or has not reported it yet) the outer size is the window's
// own size; the frame, once known, is taken up by the next move or resize.
// In full screen the video fills the window.
void PlayerWindow::OnPlayerResized() {
  if (!view_) return;
  if (isFullScreen()) {
    view_->setGeometry(rect());
    return;
  }
  view_->setGeometry(BrowserGeometry(frameGeometry().size()));
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnPlayerResized();
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  OnPlayerResized();
}

void PlayerWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) leaveFullScreenKey_->setEnabled(isFullScreen());
}

void PlayerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnPlayerResized();
}

// ---- new windows and the right button --------------------------------------

void PlayerWindow::OnBrowserNewWindow() { ++refusedWindows_; }

QWidget* PlayerWindow::FindInnerWidget() const {
  if (QWidget* proxy = view_->focusProxy()) return proxy;
  return view_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void PlayerWindow::Hook(QWidget* inner) {
  if (!inner) return;
  hookedWindow_ = inner;
  if (inner->property(kGuardedProperty).toBool()) return;  // one guard per widget
  inner->installEventFilter(guard_);
  inner->setProperty(kGuardedProperty, true);
  ++hooksInstalled_;
}

void PlayerWindow::OnBrowserReady() {
  QWidget* inner = FindInnerWidget();
  if (!inner) {
    ShowNoInnerWindowNotice();
    return;
  }
  if (hookedWindow_ == inner) return;
  Hook(inner);
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) Hook(static_cast<QWidget*>(child));
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerWindow::ShowNoInnerWindowNotice() {
  if (notice_) return;  // one notice at a time
  auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("友情提醒"),
                              QStringLiteral("浏览器 句柄无效"), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  notice_ = box;
  box->show();
}

}  // namespace yz
