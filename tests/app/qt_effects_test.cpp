// The Qt effects: message boxes from the window thread and from workers,
// shutdown releasing waiting workers, ending the program, waiting on the
// network with a live window, addresses for the browser, the player window.
#include "app/qt_effects.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/player_program.h"
#include "app/qt_text.h"
#include "sample_portal.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

using namespace literals;

// The player program starts the web engine: slow on a busy machine.
constexpr int kPlayerStartMs = 30000;

PlayerProcess::Options TestPlayer() {
  PlayerProcess::Options options = DefaultPlayerOptions();
  options.program = QStringLiteral(PLAYER_PROGRAM);
  return options;
}

// Calls `act` with the next message box once it shows. A box runs its own
// event loop, so the watch runs from a timer inside that loop.
void OnNextBox(std::function<void(QMessageBox*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(box);
  });
  timer->start();
}

void Press(QMessageBox* box, QMessageBox::StandardButton which) {
  ASSERT_NE(box->button(which), nullptr);
  box->button(which)->click();
}

class QtEffectsTest : public ::testing::Test {
 protected:
  std::shared_ptr<ControlModel> ui_ = std::make_shared<ControlModel>();
  QtEffects effects_{ui_, TestPlayer()};
};

TEST_F(QtEffectsTest, WorkerBoxWaitsForTheAnswerWhileTheWindowThreadRuns) {
  struct Case {
    int flags;
    Text title;
    QString shownTitle;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
  };
  const std::vector<Case> cases = {
      {kMbYesNo | kMbIconInformation, "发现新版本："_gbk, QStringLiteral("发现新版本："),
       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, kAnswerYes},
      {kMbYesNo | kMbIconInformation, "", QStringLiteral("信息："), QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No, kAnswerNo},
      {kMbIconInformation, "", QStringLiteral("信息："), QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
  };
  for (const Case& c : cases) {
    std::atomic<int> answer{-1};
    bool shown = false;
    OnNextBox([&](QMessageBox* box) {
      shown = true;
      EXPECT_EQ(box->text(), QStringLiteral("第一行\n第二行"));
      EXPECT_EQ(box->windowTitle(), c.shownTitle);
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      EXPECT_EQ(answer, -1);  // the worker still waits
      Press(box, c.press);
    });
    std::thread worker([&] { answer = effects_.ShowMessage("第一行\r\n第二行"_gbk, c.flags, c.title); });
    EXPECT_TRUE(ProcessUntil([&] { return answer != -1; }));
    worker.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(QtEffectsTest, BoxOnTheWindowThreadRunsDirectly) {
  OnNextBox([](QMessageBox* box) { Press(box, QMessageBox::No); });
  EXPECT_EQ(effects_.ShowMessage("?"_gbk, kMbYesNo, ""), kAnswerNo);
}

TEST_F(QtEffectsTest, ShutdownReleasesWaitingWorkersWithTheDefaultAnswer) {
  Workers workers;
  std::atomic<int> answer{-1};
  // The program ends while the box is up: release and join from inside its loop.
  OnNextBox([&](QMessageBox* box) {
    effects_.ReleaseWaiting();
    workers.Shutdown();  // joins: the worker no longer waits
    box->close();
  });
  workers.Start([&] { answer = effects_.ShowMessage("x", kMbYesNo | kMbIconInformation, ""); });
  EXPECT_TRUE(ProcessUntil([&] { return answer != -1; }));
  EXPECT_EQ(answer, kAnswerNo);
  // Later boxes from workers answer at once.
  std::thread late([&] { answer = effects_.ShowMessage("y", kMbOk, ""); });
  late.join();
  EXPECT_EQ(answer, kAnswerOk);
}

TEST_F(QtEffectsTest, RunBlockingKeepsTheWindowThreadServing) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  std::thread::id ranOn;
  effects_.RunBlocking([&] {
    ranOn = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  });
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_GT(ticks, 5);

  // Work that asks the user is answered while the window thread waits.
  int answer = -1;
  OnNextBox([](QMessageBox* box) { Press(box, QMessageBox::Yes); });
  effects_.RunBlocking([&] { answer = effects_.ShowMessage("?", kMbYesNo, ""); });
  EXPECT_EQ(answer, kAnswerYes);

  // Off the window thread it simply runs.
  std::thread other([&] {
    effects_.RunBlocking([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
  });
  other.join();
}

TEST_F(QtEffectsTest, EndProgramBeforeAndDuringTheEventLoop) {
  EXPECT_FALSE(effects_.EndRequested());
  effects_.EndProgram(0);  // before the loop: only recorded
  EXPECT_TRUE(effects_.EndRequested());
  EXPECT_EQ(effects_.ExitCode(), 0);

  // From a worker while the loop runs.
  std::thread worker;
  QTimer::singleShot(0, [&] { worker = std::thread([&] { effects_.EndProgram(3); }); });
  EXPECT_EQ(QApplication::exec(), 3);
  worker.join();
  EXPECT_EQ(effects_.ExitCode(), 3);
}

TEST(WebAddress, OnlyWebAddressesReachTheBrowser) {
  for (const char* ok : {"http://example.test/a?b=1", "HTTPS://example.test", " http://example.test/ "}) {
    EXPECT_FALSE(WebAddress(ok).isEmpty()) << ok;
  }
  for (const char* refused : {"", "file:///etc/passwd", "/etc/passwd", "javascript:alert(1)",
                              "ftp://example.test/", "http://", "mailto:a@example.test"}) {
    EXPECT_TRUE(WebAddress(refused).isEmpty()) << refused;
  }
}

// Whether a process of that id still exists (and is not a zombie of ours).
bool ProcessAlive(qint64 pid) {
  if (pid <= 0) return false;
  ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
  return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// A play starts the player program; later plays go to the same one, and
// F11 from the window program reaches it and comes back as its state.
TEST_F(QtEffectsTest, OnePlayerProgramForEveryPlayUntilClosed) {
  ui_->SetTicked("播放窗口置顶", true);
  std::thread worker([&] {
    effects_.ShowPlayer("http://127.0.0.1:9/");
    effects_.SetPlayerCaption("正在播放：第1集"_gbk);
  });
  worker.join();
  ASSERT_TRUE(ProcessUntil([&] { return effects_.Player().Ready(); }, kPlayerStartMs));
  const qint64 first = effects_.Player().ProcessId();

  effects_.ShowPlayer("http://127.0.0.1:9/");
  effects_.SetPlayerOnTop(false);
  EXPECT_EQ(effects_.Player().ProcessId(), first);

  EXPECT_FALSE(effects_.PlayerFullScreen());
  effects_.SetPlayerFullScreen(true);
  EXPECT_TRUE(effects_.PlayerFullScreen());
  ProcessUntil([] { return false; }, 300);  // the player's own report
  EXPECT_TRUE(effects_.PlayerFullScreen());
  effects_.SetPlayerFullScreen(false);
  EXPECT_FALSE(effects_.PlayerFullScreen());

  effects_.ClosePlayer();
  EXPECT_FALSE(effects_.Player().Running());
  EXPECT_FALSE(ProcessAlive(first));
  effects_.SetPlayerFullScreen(true);  // no player: nothing
  EXPECT_FALSE(effects_.PlayerFullScreen());

  effects_.ShowPlayer("http://127.0.0.1:9/");
  ASSERT_TRUE(ProcessUntil([&] { return effects_.Player().Ready(); }, kPlayerStartMs));
  EXPECT_NE(effects_.Player().ProcessId(), first);
  effects_.ClosePlayer();
}

// A player killed during a play, or one that stops answering, leaves the
// window program working: the list played from gets the keyboard back, no
// notice shows, and the next play starts a new player.
TEST(PlayerProcessLife, KilledOrStuckPlayerIsReplacedAtTheNextPlay) {
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"killed mid-play", SIGKILL}, {"stuck", SIGSTOP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerProcess::Options options = TestPlayer();
    options.answerTimeoutMs = 1500;
    QtEffects effects(std::make_shared<ControlModel>(), options);
    QWidget main;
    auto* list = new QListWidget(&main);
    auto* other = new QLineEdit(&main);
    list->addItem(QStringLiteral("第1集"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    list->setFocus();

    effects.ShowPlayer("http://127.0.0.1:9/");
    ASSERT_TRUE(ProcessUntil([&] { return effects.Player().Ready(); }, kPlayerStartMs));
    const qint64 first = effects.Player().ProcessId();
    other->setFocus();  // the player's window took the keyboard
    ::kill(static_cast<pid_t>(first), c.signal);
    effects.SetPlayerCaption("正在播放：第1集"_gbk);  // unanswered by a stopped player

    QElapsedTimer answered;
    answered.start();
    ASSERT_TRUE(ProcessUntil([&] { return !effects.Player().Running(); }, 5000));
    EXPECT_LT(answered.elapsed(), 4000);
    EXPECT_FALSE(ProcessAlive(first));
    EXPECT_EQ(effects.PlayerMissingNotice(), nullptr);
    EXPECT_TRUE(list->hasFocus());

    effects.ShowPlayer("http://127.0.0.1:9/");
    ASSERT_TRUE(ProcessUntil([&] { return effects.Player().Ready(); }, kPlayerStartMs));
    EXPECT_NE(effects.Player().ProcessId(), first);
    effects.ClosePlayer();
  }
}

// A play address over the channel's cap is refused by the player, which
// answers it and goes on: one notice, no player ended for not answering,
// and the next play loads.
TEST(PlayerProcessLife, OverlongPlayAddressGivesOneNoticeAndThePlayerGoesOn) {
  SamplePortal portal(SamplePortal::Options{"/nonexistent", 0});
  std::atomic<int> nextLoads{0};
  portal.Server().Get("/next", [&](const httplib::Request&, httplib::Response& res) {
    ++nextLoads;
    res.set_content("<title>next</title>", "text/html");
  });
  ASSERT_GT(portal.Start(0), 0);
  QtEffects effects(std::make_shared<ControlModel>(), TestPlayer());
  effects.ShowPlayer(portal.Base() + "/long?" + std::string(100 * 1024, 'a'));
  ASSERT_TRUE(ProcessUntil([&] { return effects.PlayerRefusedNotice() != nullptr; }, kPlayerStartMs));
  const qint64 player = effects.Player().ProcessId();
  EXPECT_TRUE(effects.PlayerRefusedNotice()->text().contains(QStringLiteral("播放地址太长")));

  effects.ShowPlayer(portal.Base() + "/next");
  ASSERT_TRUE(ProcessUntil([&] { return nextLoads > 0; }, kPlayerStartMs));
  EXPECT_EQ(effects.Player().ProcessId(), player);
  int notices = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) notices += w->isVisible() && qobject_cast<QMessageBox*>(w);
  EXPECT_EQ(notices, 1);
  effects.ClosePlayer();
}

// A player that cannot start (no program, a web engine that refuses to run,
// an early exit) gives one notice with its reason; the window goes on.
TEST(PlayerProcessLife, PlayerThatCannotStartGivesOneNotice) {
  QTemporaryDir folder;
  auto script = [&](const char* name, const QByteArray& body) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  struct Case {
    const char* name;
    QString program;
    QString reason;  // a part of the notice's text
  };
  std::vector<Case> cases = {
      {"no program", folder.filePath(QStringLiteral("missing-player")), QStringLiteral("missing-player")},
      {"exits at once",
       script("early-exit", "echo '[1:1:0101/000000.000000:ERROR:x.cc(1)] no display for the player' >&2\nexit 1\n"),
       QStringLiteral("no display for the player")},
  };
  // As root without the sandbox variable the web engine refuses to start.
  if (::geteuid() == 0) {
    cases.push_back({"root without the sandbox variable",
                     script("no-sandbox", "unset QTWEBENGINE_DISABLE_SANDBOX\nexec '" PLAYER_PROGRAM "' \"$@\"\n"),
                     QStringLiteral("sandbox")});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerProcess::Options options = DefaultPlayerOptions();
    options.program = c.program;
    QtEffects effects(std::make_shared<ControlModel>(), options);
    std::thread worker([&] { effects.ShowPlayer("http://127.0.0.1:9/"); });
    worker.join();
    ASSERT_TRUE(ProcessUntil([&] { return effects.PlayerMissingNotice() != nullptr; }, kPlayerStartMs));
    QMessageBox* notice = effects.PlayerMissingNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(c.reason)) << notice->text().toStdString();
    EXPECT_FALSE(effects.Player().Running());

    effects.ShowPlayer("http://127.0.0.1:9/");  // a second play: the same notice
    effects.SetPlayerCaption("正在播放：第1集"_gbk);
    ProcessUntil([&] { return !effects.Player().Running(); }, kPlayerStartMs);
    EXPECT_EQ(effects.PlayerMissingNotice(), notice);
  }
}

// What the player writes to stderr goes on to the window program's, its
// control characters shown: a page's text must not drive the terminal.
TEST(PlayerProcessLife, PlayerStderrIsPassedOnEscaped) {
  QTemporaryDir folder;
  const QString player = folder.filePath(QStringLiteral("player"));
  {
    QFile file(player);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf 'js: title \\033]0;owned\\007 clear \\033[2J\\n' >&2\nexit 1\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString caught = folder.filePath(QStringLiteral("stderr"));
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int into = ::open(caught.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(into, 0);
  ::dup2(into, STDERR_FILENO);
  ::close(into);
  {
    PlayerProcess::Options options = DefaultPlayerOptions();
    options.program = player;
    PlayerProcess process(options);
    bool failed = false;
    QObject::connect(&process, &PlayerProcess::StartFailed, [&] { failed = true; });
    process.Show(QStringLiteral("http://127.0.0.1:9/"), false, {});
    ProcessUntil([&] { return failed; }, kPlayerStartMs);
  }
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  QFile file(caught);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("js: title \\x1B]0;owned\\x07 clear \\x1B[2J\n")) << text.toStdString();
  EXPECT_FALSE(text.contains('\x1b'));
}

// The player is started with the requests' proxy and certificates.
TEST(PlayerProgram, StartedWithTheRequestsProxyAndCertificates) {
  struct Case {
    std::optional<std::string> proxy;
    std::string caFile, caDir;
    QStringList expected;
  } cases[] = {
      {std::nullopt, "", "", {}},
      {"", "", "", {"--proxy", ""}},
      {"http://127.0.0.1:3128", "/etc/ca.pem", "/etc/certs",
       {"--proxy", "http://127.0.0.1:3128", "--ca-file", "/etc/ca.pem", "--ca-dir", "/etc/certs"}},
  };
  for (const Case& c : cases) {
    Addresses addresses;
    addresses.proxy = c.proxy;
    addresses.caFile = c.caFile;
    addresses.caDir = c.caDir;
    EXPECT_EQ(PlayerNetworkArguments(addresses), c.expected) << c.expected.join(' ').toStdString();
  }
}

// The player program is found beside the window program in the build tree.
TEST(PlayerProgram, FoundBesideTheProgramOrWhereInstalled) {
  const QStringList candidates = PlayerProgramCandidates();
  ASSERT_EQ(candidates.size(), 3);
  for (const QString& c : candidates) EXPECT_TRUE(c.endsWith(QStringLiteral("/yingzhou-player"))) << c.toStdString();
  EXPECT_TRUE(candidates.last().endsWith(QStringLiteral("libexec/yingzhou/yingzhou-player")));
}

}  // namespace
}  // namespace yz::testing
