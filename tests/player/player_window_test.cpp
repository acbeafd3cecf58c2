// The player window with a real web view against pages on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "controls/names.h"
#include "play/certificate_trust.h"
#include "play/player_window.h"
#include "sample_portal.h"
#include "wait_for.h"
#include "tls_front.h"

namespace yz {
namespace {


// Runs a script in the page and waits for its value.
QVariant Evaluate(QWebEngineView* view, const QString& script) {
  // The result lives on the heap and the callback holds its own shared pointer to it. A callback
  // that comes after the wait has given up then writes into a live object, not into this returned
  // frame. If it never comes, the expectation fails and an invalid QVariant is returned.
  struct Result {
    bool done = false;
    QVariant value;
  };
  auto result = std::make_shared<Result>();
  view->page()->runJavaScript(script, [result](const QVariant& v) {
    result->value = v;
    result->done = true;
  });
  // done only turns true inside the callback, so the wait ends once the page has answered, or when
  // WaitFor stops trying.
  EXPECT_TRUE(WaitFor([&] { return result->done; })) << script.toStdString();
  return result->value;
}

// Reads one counter of kCountingPage. For example, Count(view, "keyA") runs "window.counts.keyA".
// A missing or non-numeric value converts to 0 through QVariant::toInt.
int Count(QWebEngineView* view, const char* name) {
  return Evaluate(view, QStringLiteral("window.counts.%1").arg(QLatin1String(name))).toInt();
}

// Either a visible top-level QMenu or any active popup counts as a menu. This lets a test show
// that no context menu opened, whoever would have opened it.
bool AnyMenuShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && qobject_cast<QMenu*>(w)) return true;
  }
  return QApplication::activePopupWidget() != nullptr;
}

// A full-window page that counts what reaches it.
const char kCountingPage[] = R"(<!doctype html>
<html><head><title>counting</title>
<style>html, body { margin: 0; width: 100%; height: 100%; }</style></head>
<body><script>
window.counts = { rightDown: 0, rightUp: 0, leftDown: 0, contextMenu: 0, aux: 0, menuKeys: 0, keyA: 0 };
addEventListener('mousedown', e => { if (e.button == 2) counts.rightDown++; if (e.button == 0) counts.leftDown++; }, true);
addEventListener('mouseup', e => { if (e.button == 2) counts.rightUp++; }, true);
addEventListener('contextmenu', e => { counts.contextMenu++; }, true);
addEventListener('auxclick', e => { counts.aux++; }, true);
addEventListener('keydown', e => {
  if (e.key == 'ContextMenu' || e.key == 'F10') counts.menuKeys++;
  if (e.key == 'a') counts.keyA++;
}, true);
</script></body></html>)";

// A page that tries to open windows: at once from script, and through a
// link that covers the page when it is clicked.
const char kPopupPage[] = R"(<!doctype html>
<html><head><title>popup</title>
<style>html, body { margin: 0; width: 100%; height: 100%; }
a { display: block; width: 100%; height: 100%; }</style></head>
<body><a href="/target" target="_blank">open</a><script>
window.opened = window.open('/target', 'other', 'width=200,height=200');
</script></body></html>)";

// A page that asks for full screen when clicked, as a video player does.
const char kFullScreenPage[] = R"html(<!doctype html>
<html><head><style>html, body, div { margin: 0; width: 100%; height: 100%; }</style></head>
<body><div onclick="document.documentElement.requestFullscreen()"></div></body></html>)html";

// The pages are served by httplib, whose handlers run on the server's threads. That is why
// targetHits_ is atomic and lastTarget_ is read and written only under mutex_.
class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{"/nonexistent", 0});
    auto& server = portal_->Server();
    server.Get("/counting", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kCountingPage, "text/html");
    });
    server.Get("/popup", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPopupPage, "text/html");
    });
    server.Get("/fullscreen", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kFullScreenPage, "text/html");
    });
    // Any request for /target means a popup or a target=_blank link was loaded. PagesOpenNoWindows
    // expects this to stay at zero.
    server.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
      ++targetHits_;
      res.set_content("<title>target</title>", "text/html");
    });
    server.Get("/jx/ty.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The raw request target is kept, query included, so that a test can compare it with the
      // address it navigated to, byte for byte.
      lastTarget_ = req.target;
      res.set_content("<title>line</title>", "text/html");
    });
    // One request per connection: the browser keeps none open that would
    // hold up stopping the server.
    server.set_keep_alive_max_count(1);
    // Start must report a positive port; base_ is the address every page path is joined to.
    ASSERT_GT(portal_->Start(0), 0);
    base_ = QString::fromStdString(portal_->Base());
  }
  void TearDown() override {
    // The window goes before the portal, so no view is still loading from the server while the
    // server stops.
    window_.reset();
    portal_.reset();
  }

  PlayerWindow& OpenWindow() {
    window_ = std::make_unique<PlayerWindow>(false);
    // The unique_ptr owns the window. With delete-on-close left on, a close would destroy it under
    // the pointer, and reset would then delete it a second time.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
    window_->show();
    return *window_;
  }

  // Navigates and waits for the document to finish.
  bool Load(const QString& path) {
    // The spy is made before Navigate so that a load that finishes at once is still caught. Only
    // the first loadFinished decides the result: a failed first load returns false even if a later
    // one succeeds.
    QSignalSpy finished(window_->Browser(), &QWebEngineView::loadFinished);
    window_->Navigate(base_ + path);
    return WaitFor([&] { return finished.count() > 0; }) && finished.first().first().toBool();
  }

  std::unique_ptr<SamplePortal> portal_;
  std::unique_ptr<PlayerWindow> window_;
  QString base_;
  std::atomic<int> targetHits_{0};
  std::mutex mutex_;
  std::string lastTarget_;
};

TEST_F(PlayerWindowTest, CreatedAsDesigned) {
  for (bool onTop : {true, false}) {
    PlayerWindow w(onTop);
    EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    // Before it is shown, the view sits at -1,-1, as wide as the window and 24 pixels shorter (440
    // - 416).
    EXPECT_EQ(w.geometry(), QRect(50, 50, 680, 440));
    EXPECT_EQ(w.Browser()->objectName(), QString::fromUtf8(names::PlayerView));
    EXPECT_EQ(w.Browser()->geometry(), QRect(-1, -1, 680, 416));
    EXPECT_EQ(w.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
    // An off-the-record profile is expected for each flag value, on top or not.
    EXPECT_TRUE(w.Browser()->page()->profile()->isOffTheRecord());
  }
}

TEST_F(PlayerWindowTest, NavigatesToThePlayAddressUnchanged) {
  OpenWindow();
  // The nested url and the lone %E4 escape must reach the server as written, neither decoded nor
  // encoded again.
  ASSERT_TRUE(Load("/jx/ty.php?url=https://v.example/cover/ab12.html&vid=3%E4"));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(lastTarget_, "/jx/ty.php?url=https://v.example/cover/ab12.html&vid=3%E4");
}

TEST_F(PlayerWindowTest, RefusesAddressesThatAreNotHttp) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:1/a", true},
      {"https://line.example/?url=http://v.example/1", true},
      {"HTTP://127.0.0.1/a", true},  // schemes are case-insensitive
      {"file:///etc/hostname", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://127.0.0.1/a", false},
      {"127.0.0.1/a", false},
      {"http:/a", false},
      {"", false},
  };
  for (const auto& [address, playable] : cases)
    EXPECT_EQ(PlayerWindow::IsPlayableAddress(QUrl(QString::fromUtf8(address))), playable) << address;

  OpenWindow();
  QSignalSpy finished(window_->Browser(), &QWebEngineView::loadFinished);
  // A refused address still ends in a loadFinished. The view is left on about:blank with its inner
  // widget hooked, and no message box appears.
  window_->Navigate(QStringLiteral("file:///etc/hostname"));
  ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));
  EXPECT_EQ(window_->Browser()->url(), QUrl(QStringLiteral("about:blank")));
  EXPECT_NE(window_->HookedWindow(), nullptr);
  EXPECT_EQ(window_->findChild<QMessageBox*>(), nullptr);
}

TEST_F(PlayerWindowTest, BrowserFollowsTheOuterSize) {
  // From an outer 800 x 600 the view is 805 x 565 at -1,-1: 5 wider and 35 shorter. At 20 x 20, 20
  // - 35 gives -15, and the height is held at 0.
  EXPECT_EQ(PlayerWindow::BrowserGeometry(QSize(800, 600)), QRect(-1, -1, 805, 565));
  EXPECT_EQ(PlayerWindow::BrowserGeometry(QSize(20, 20)), QRect(-1, -1, 25, 0));

  PlayerWindow& w = OpenWindow();
  // Make the outer size 800 x 600, whatever frame the platform draws.
  const QSize frame = w.frameGeometry().size() - w.geometry().size();
  w.resize(QSize(800, 600) - frame);
  ASSERT_TRUE(WaitFor([&] { return w.frameGeometry().size() == QSize(800, 600); }));
  EXPECT_EQ(w.Browser()->geometry(), QRect(-1, -1, 805, 565));
}

TEST_F(PlayerWindowTest, VideoFullScreenFillsTheWindowAndReturns) {
  PlayerWindow& w = OpenWindow();
  ASSERT_TRUE(Load("/fullscreen"));
  QWidget* inner = w.HookedWindow();
  ASSERT_NE(inner, nullptr);
  // The click is retried until the page takes input. Its handler calls requestFullscreen, and that
  // must turn the whole window full screen.
  ASSERT_TRUE(WaitFor([&] {
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::qWait(50);
    return w.isFullScreen();
  }));
  EXPECT_TRUE(WaitFor([&] { return w.Browser()->geometry() == w.rect(); }));

  // The comma makes the script's value 0 instead of the promise that exitFullscreen returns.
  Evaluate(w.Browser(), QStringLiteral("document.exitFullscreen(), 0"));
  ASSERT_TRUE(WaitFor([&] { return !w.isFullScreen(); }));
  // On return, the view must be sized by BrowserGeometry from the outer size again, not left
  // filling the window.
  EXPECT_TRUE(WaitFor([&] {
    return w.Browser()->geometry() == PlayerWindow::BrowserGeometry(w.frameGeometry().size());
  }));
}

TEST_F(PlayerWindowTest, PagesOpenNoWindows) {
  PlayerWindow& w = OpenWindow();
  ASSERT_TRUE(Load("/popup"));
  // The page's own window.open came to nothing.
  EXPECT_TRUE(WaitFor([&] {
    // A refused window.open yields either null or a window that is already closed.
    return Evaluate(w.Browser(), QStringLiteral("window.opened === null || window.opened.closed")).toBool();
  }));
  EXPECT_GE(w.RefusedWindows(), 1);

  // A user's click on a target=_blank link is refused as well. Clicks are
  // repeated until the page takes input at all.
  const int refusedBefore = w.RefusedWindows();
  QWidget* inner = w.HookedWindow();
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(WaitFor([&] {
    // The link covers the page, so a click at the centre always lands on it.
    QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rect().center());
    QTest::qWait(50);
    return w.RefusedWindows() > refusedBefore;
  }));

  // After a short wait, zero hits on /target show that the refused windows fetched nothing. No
  // other visible top-level window may hold a web view.
  QTest::qWait(200);
  EXPECT_EQ(targetHits_, 0);
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_TRUE(top == &w || !top->isVisible() || !top->findChild<QWebEngineView*>());
}

// A page takes input only a little after its first document finished:
// left clicks go in until the page counts one.
bool WaitForInput(QWebEngineView* view, QWidget* inner) {
  // The clicks go in at 2,2 and are counted as leftDown. A caller must therefore read leftDown
  // again afterwards, as the count may already be above one.
  return WaitFor([&] {
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::qWait(50);
    return Count(view, "leftDown") > 0;
  });
}

TEST_F(PlayerWindowTest, RightButtonAndMenuKeysNeverReachThePage) {
  PlayerWindow& w = OpenWindow();
  ASSERT_TRUE(Load("/counting"));
  QWidget* inner = w.HookedWindow();
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(WaitForInput(w.Browser(), inner));
  const int leftBefore = Count(w.Browser(), "leftDown");
  const QPoint centre = inner->rect().center();

  // Each way to a context menu is tried: press and release, a double click, a shifted click, and a
  // mouse menu event sent straight to the inner widget. The keyboard routes follow: the Menu key,
  // Shift+F10, and a keyboard menu event sent to the view itself.
  QTest::mousePress(inner, Qt::RightButton, {}, centre);
  QTest::mouseRelease(inner, Qt::RightButton, {}, centre);
  QTest::mouseDClick(inner, Qt::RightButton, {}, centre);
  QTest::mouseClick(inner, Qt::RightButton, Qt::ShiftModifier, centre);
  QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, centre, inner->mapToGlobal(centre));
  QApplication::sendEvent(inner, &mouseMenu);
  QTest::keyClick(inner, Qt::Key_Menu);
  QTest::keyClick(inner, Qt::Key_F10, Qt::ShiftModifier);
  QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, centre, inner->mapToGlobal(centre));
  QApplication::sendEvent(w.Browser(), &keyMenu);

  // Input arrives in order: once the click and the key sent behind the
  // blocked ones are seen, the blocked ones would have been seen too.
  QTest::mouseClick(inner, Qt::LeftButton, {}, centre);
  QTest::keyClick(inner, Qt::Key_A);
  // Exactly one more leftDown and one keyA mean the guard let ordinary input through while it held
  // back the right button and the menu keys.
  ASSERT_TRUE(WaitFor([&] {
    return Count(w.Browser(), "leftDown") == leftBefore + 1 && Count(w.Browser(), "keyA") == 1;
  }));
  for (const char* counter : {"rightDown", "rightUp", "contextMenu", "aux", "menuKeys"})
    EXPECT_EQ(Count(w.Browser(), counter), 0) << counter;
  EXPECT_FALSE(AnyMenuShown());
}

// The same input reaches a page in a bare view: the test above can fail.
TEST_F(PlayerWindowTest, RightButtonReachesAnUnguardedView) {
  QWebEngineView view;
  view.resize(400, 300);
  view.show();
  QSignalSpy finished(&view, &QWebEngineView::loadFinished);
  view.setUrl(QUrl(base_ + "/counting"));
  ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));
  // In a bare view the focus proxy is the inner widget that takes the page's input, the same
  // widget PlayerWindow hooks, as OneHookPerInnerWidget checks.
  QWidget* inner = view.focusProxy();
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(WaitForInput(&view, inner));
  QTest::mouseClick(inner, Qt::RightButton, {}, inner->rect().center());
  QTest::keyClick(inner, Qt::Key_Menu);
  // Both counters reaching 1 here shows that the zero counts above come from the window's guard,
  // not from the test's input failing to arrive.
  EXPECT_TRUE(WaitFor([&] { return Count(&view, "rightDown") == 1 && Count(&view, "menuKeys") == 1; }));
}

TEST_F(PlayerWindowTest, OneHookPerInnerWidget) {
  PlayerWindow& w = OpenWindow();
  ASSERT_TRUE(Load("/counting"));
  QWidget* first = w.HookedWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, w.Browser()->focusProxy());
  EXPECT_EQ(w.HooksInstalled(), 1);

  // More documents, and the ready handler run again: still one hook.
  ASSERT_TRUE(Load("/popup"));
  ASSERT_TRUE(Load("/counting"));
  // Calling the ready handler again on the same inner widget must not add a second hook.
  w.OnBrowserReady();
  EXPECT_EQ(w.HookedWindow(), first);
  EXPECT_EQ(w.HooksInstalled(), 1);

  // A new inner widget gets its own guard the moment it joins the view.
  struct Probe : QWidget {
    using QWidget::QWidget;
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  };
  // Made a child of the view, the probe becomes the hooked widget at once with a second hook. Its
  // right press is filtered out, while its left press gets through.
  auto* probe = new Probe(w.Browser());
  EXPECT_EQ(w.HookedWindow(), probe);
  EXPECT_EQ(w.HooksInstalled(), 2);
  QTest::mousePress(probe, Qt::RightButton);
  EXPECT_EQ(probe->presses, 0);
  QTest::mousePress(probe, Qt::LeftButton);
  EXPECT_EQ(probe->presses, 1);
  delete probe;
  // Once the hooked widget is deleted, HookedWindow gives nullptr instead of a pointer to the dead
  // widget.
  EXPECT_EQ(w.HookedWindow(), nullptr);
}

TEST_F(PlayerWindowTest, ReadyWithoutAnInnerWidgetSaysSoOnce) {
  PlayerWindow& w = OpenWindow();
  // Nothing loaded means no focus proxy. Two ready calls must then show exactly one visible
  // message box and install no hook.
  ASSERT_EQ(w.Browser()->focusProxy(), nullptr);  // nothing loaded yet
  w.OnBrowserReady();
  w.OnBrowserReady();
  const auto boxes = w.findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  QMessageBox* box = boxes.first();
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("浏览器 句柄无效"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("友情提醒"));
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(w.HooksInstalled(), 0);

  // Playback goes on; the next document is hooked.
  box->close();
  ASSERT_TRUE(Load("/counting"));
  EXPECT_NE(w.HookedWindow(), nullptr);
  EXPECT_EQ(w.HooksInstalled(), 1);
}

// A page over https whose certificate only the requests' bundle vouches
// for: loaded with that bundle, refused without it; the bundle vouches for
// its own host only.
TEST_F(PlayerWindowTest, TrustsTheRequestsCertificateBundle) {
  TestCertificate certificate;
  // Without openssl or nghttpx, the test is skipped rather than failed.
  if (!certificate.Made()) GTEST_SKIP() << "no openssl program";
  Http2Front front(certificate, QUrl(base_).port(), 4);
  if (!front.Running()) GTEST_SKIP() << "no nghttpx";
  auto trust = std::make_shared<CertificateTrust>(certificate.CertFile(), "");
  ASSERT_FALSE(trust->Empty()) << trust->Error();
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(QString::fromStdString(certificate.CertFile()));
  EXPECT_TRUE(trust->Accepts(chain, QStringLiteral("127.0.0.1")));
  EXPECT_FALSE(trust->Accepts(chain, QStringLiteral("example.test")));
  // An empty bundle path yields a trust that accepts nothing, and a missing file leaves an error
  // message.
  EXPECT_FALSE(CertificateTrust("", "").Accepts(chain, QStringLiteral("127.0.0.1")));
  EXPECT_FALSE(CertificateTrust("/nonexistent/ca.pem", "").Error().empty());

  // The untrusted window comes first: its load must fail. Only after TrustAlso does the same page
  // load, with its title.
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted);
    OpenWindow();
    if (trusted) window_->TrustAlso(trust);
    QSignalSpy finished(window_->Browser(), &QWebEngineView::loadFinished);
    window_->Navigate(QString::fromStdString(front.Base()) + QStringLiteral("/target"));
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));
    EXPECT_EQ(finished.first().first().toBool(), trusted);
    if (trusted) {
      EXPECT_EQ(window_->Browser()->title(), QStringLiteral("target"));
    }
  }
}

}  // namespace
}  // namespace yz
