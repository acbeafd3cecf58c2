// A Qt generic plugin for the start-up benchmark. Loaded into a program
// through QT_QPA_GENERIC_PLUGINS, it watches the application's events and
// writes to standard error when the first top-level widget is exposed (shown)
// and when its first paint is done, so a program is measured as built.
// With YZ_STARTUP_PROBE_PLAY set to an address it then plays that address
// the way a user does in play mode two (menu, search box, search button);
// with YZ_STARTUP_PROBE_SEARCH set to a title it searches for it instead, in
// the mode the window starts in.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <QWindow>

#include <cstdio>

#include "controls/names.h"

namespace {

class StartupProbe : public QObject {
 public:
  explicit StartupProbe(QObject* parent)
      : QObject(parent),
        play_(qEnvironmentVariable("YZ_STARTUP_PROBE_PLAY")),
        search_(qEnvironmentVariable("YZ_STARTUP_PROBE_SEARCH")) {
    qApp->installEventFilter(this);
    // Programs this one starts (the player) are not probed.
    qunsetenv("QT_QPA_GENERIC_PLUGINS");
    qunsetenv("YZ_STARTUP_PROBE_PLAY");
    qunsetenv("YZ_STARTUP_PROBE_SEARCH");
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!shown_ && event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (QWidget* widget = window && window->isVisible() ? WidgetOf(window) : nullptr) {
        shown_ = widget;
        std::fprintf(stderr, "yz-startup-probe: shown %s\n", widget->metaObject()->className());
      }
    }
    if (shown_ && !painted_ && event->type() == QEvent::Paint && watched == shown_) {
      painted_ = true;
      // Once this event and the flush after it are done.
      QTimer::singleShot(0, [] {
        std::fprintf(stderr, "yz-startup-probe: painted\n");
        // For timing the start-up alone (perf stat -r N).
        if (qEnvironmentVariableIsSet("YZ_STARTUP_PROBE_EXIT")) std::_Exit(0);
      });
      // After the idle figures.
      if (!play_.isEmpty()) QTimer::singleShot(3000, this, [this] { Enter(play_, true); });
      if (!search_.isEmpty()) QTimer::singleShot(3000, this, [this] { Enter(search_, false); });
    }
    return false;
  }

 private:
  // Types `text` into the search box and presses the search button, in play
  // mode two when `play`.
  void Enter(const QString& text, bool play) {
    QWidget* main = shown_.data();
    if (!main) return;
    for (QAction* action : play ? main->findChildren<QAction*>() : QList<QAction*>()) {
      // The text may carry a keyboard accelerator after the caption.
      if (action->text().startsWith(QString::fromUtf8(yz::names::menu::ModeAddress)) && !action->isChecked())
        action->trigger();
    }
    auto* box = main->findChild<QLineEdit*>(QString::fromUtf8(yz::names::SearchBox));
    auto* button = main->findChild<QAbstractButton*>(QString::fromUtf8(yz::names::SearchButton));
    if (!box || !button) {
      std::fprintf(stderr, "yz-startup-probe: no search box or button to play with\n");
      return;
    }
    box->setFocus();
    box->selectAll();
    if (play) {
      QTest::keyClicks(box, text);
    } else {
      // Typed as an input method commits it: key clicks spell ASCII only.
      QInputMethodEvent typed;
      typed.setCommitString(text);
      QApplication::sendEvent(box, &typed);
    }
    button->click();
    std::fprintf(stderr, "yz-startup-probe: %s\n", play ? "played" : "searched");
  }

  static QWidget* WidgetOf(QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == window) return w;
    }
    return nullptr;
  }

  QString play_;
  QString search_;
  QPointer<QWidget> shown_;
  bool painted_ = false;
};

class StartupProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")

 public:
  QObject* create(const QString&, const QString&) override { return new StartupProbe(qApp); }
};

}  // namespace

#include "startup_probe.moc"
