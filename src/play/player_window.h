// The player window: one embedded web view that fills it, refuses new
// windows and keeps the right mouse button from the page.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QMessageBox;
class QShortcut;
class QWebEngineProfile;
class QWebEngineView;

namespace yz {

class CertificateTrust;
class RightButtonGuard;

class PlayerWindow : public QWidget {
  Q_OBJECT
 public:
  // `alwaysOnTop` is the "播放窗口置顶" tick at creation; SetOnTop follows it later.
  explicit PlayerWindow(bool alwaysOnTop, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  // Loads `address` (http or https only; anything else is refused and the
  // view left blank).
  void Navigate(const QString& address);
  void SetCaption(const QString& caption);
  // Full screen, whether the page asked for it or the F11 key; leaving it
  // also takes the page out of its own full screen.
  void SetFullScreen(bool on);
  void SetOnTop(bool on);
  // Certificates trusted besides the web engine's own (the requests' bundle).
  void TrustAlso(std::shared_ptr<const CertificateTrust> trust) { trust_ = std::move(trust); }

  // Whether the player loads this address at all.
  static bool IsPlayableAddress(const QUrl& url);
  // The browser's place for a window of the given outer size.
  static QRect BrowserGeometry(QSize outerSize);
  // Where a window of outer size `size` opens beside the window framed by
  // `main`: to its right, else to its left, and always inside `screen`.
  static QPoint PlaceBeside(const QRect& main, QSize size, const QRect& screen);

  QWebEngineView* Browser() const { return view_; }
  // The inner widget that carries the right-button guard; null when none.
  QWidget* HookedWindow() const { return hookedWindow_; }
  int HooksInstalled() const { return hooksInstalled_; }
  int RefusedWindows() const { return refusedWindows_; }

 public slots:
  // After every finished document: puts the guard on the browser's inner
  // input widget unless it already has one.
  void OnBrowserReady();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnPlayerCreated(bool alwaysOnTop);
  void OnPlayerResized();
  void OnBrowserNewWindow();
  QWidget* FindInnerWidget() const;
  void Hook(QWidget* inner);
  void ShowNoInnerWindowNotice();

  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  RightButtonGuard* guard_ = nullptr;
  QPointer<QWidget> hookedWindow_;  // cleared when that widget is destroyed
  QPointer<QMessageBox> notice_;
  int hooksInstalled_ = 0;
  int refusedWindows_ = 0;
  QShortcut* leaveFullScreenKey_ = nullptr;
  std::shared_ptr<const CertificateTrust> trust_;
  bool pageFullScreen_ = false;  // the page asked for full screen and has not left it
};

}  // namespace yz
