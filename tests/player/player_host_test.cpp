// The player program's end of the channel, with a real player window: the
// commands of the window program over a pipe, the answers and reports back.
#include "play/player/player_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "play/player_channel.h"
#include "play/player_window.h"
#include "wait_for.h"

namespace yz {
namespace {


class PlayerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written without blocking: the player reads on this same thread.
    ASSERT_EQ(::pipe2(commands_, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::pipe2(answers_, O_CLOEXEC | O_NONBLOCK), 0);
    window_ = new PlayerWindow(false);
    host_ = std::make_unique<PlayerHost>(commands_[0], answers_[1], window_.data(), beside_);
    host_->SayReady();
  }
  void TearDown() override {
    host_.reset();
    delete window_.data();
    for (int fd : {commands_[0], commands_[1], answers_[0], answers_[1]})
      if (fd >= 0) ::close(fd);
  }

  void Send(const char* verb, const std::string& argument = {}) { Put(channel::EncodeLine(verb, argument)); }
  // Writes as the pipe takes it, letting the player read meanwhile.
  void Put(std::string_view bytes) {
    ASSERT_TRUE(WaitFor([&] {
      const ssize_t n = ::write(commands_[1], bytes.data(), bytes.size());
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
      return bytes.empty();
    }));
  }
  // Every line the player wrote so far, as "verb argument".
  std::vector<std::string> Answers() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(answers_[0], buffer, sizeof buffer)) > 0) reader_.Append(std::string_view(buffer, n));
    while (auto line = reader_.Next())
      received_.push_back(line->argument.empty() ? line->verb : line->verb + " " + line->argument);
    return received_;
  }
  bool Answered(const std::string& line) {
    return WaitFor([&] {
      auto all = Answers();
      return std::find(all.begin(), all.end(), line) != all.end();
    });
  }

  int commands_[2] = {-1, -1};
  int answers_[2] = {-1, -1};
  // At the right of the offscreen platform's 800-pixel screen: room on the left only.
  QRect beside_{700, 60, 100, 200};
  QPointer<PlayerWindow> window_;
  std::unique_ptr<PlayerHost> host_;
  channel::LineReader reader_;
  std::vector<std::string> received_;
};

TEST_F(PlayerHostTest, CommandsReachTheWindowAndAreAnswered) {
  Send(channel::kShow, "http://127.0.0.1:9/");
  Send(channel::kCaption, "正在播放：第1集");
  ASSERT_TRUE(Answered("done caption"));
  EXPECT_EQ(Answers().front(), "ready");
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("正在播放：第1集"));
  // Beside the main window, not over it, and inside the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_FALSE(window_->frameGeometry().intersects(beside_)) << window_->frameGeometry().x();
  EXPECT_TRUE(screen.contains(window_->frameGeometry()));

  // The on-top tick is followed while the window stays open.
  for (bool on : {true, false}) {
    Send(channel::kOnTop, channel::Flag(on));
    ASSERT_TRUE(WaitFor([&] { return window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on; }));
    EXPECT_TRUE(window_->isVisible());
  }

  // Full screen by command and by the window's own keys; each change is reported.
  Send(channel::kFullScreen, "1");
  ASSERT_TRUE(Answered("full-screen 1"));
  EXPECT_TRUE(window_->isFullScreen());
  received_.clear();
  QTest::keyClick(window_.data(), Qt::Key_Escape);
  ASSERT_TRUE(Answered("full-screen 0"));
  EXPECT_FALSE(window_->isFullScreen());
  QTest::keyClick(window_.data(), Qt::Key_F11);
  ASSERT_TRUE(Answered("full-screen 1"));

  Send("unknown", "x");  // answered all the same: the other end counts
  ASSERT_TRUE(Answered("done unknown"));
}

// A line the player cannot carry out is answered all the same, and the
// lines after it are carried out: an overlong play address (written while
// the player reads, as a pipe takes it) and a broken escape.
TEST_F(PlayerHostTest, RefusedLinesAreAnsweredAndTheChannelStaysInStep) {
  Put(channel::EncodeLine(channel::kShow, "http://127.0.0.1:9/?" + std::string(100 * 1024, 'a')));
  Put("caption %zz\n");
  Send(channel::kCaption, "第2集");
  ASSERT_TRUE(Answered("done caption"));
  EXPECT_EQ(Answers(), (std::vector<std::string>{"ready", "refused too-long", "refused malformed", "done caption"}));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("第2集"));
  EXPECT_FALSE(window_->isVisible());  // the overlong address was not played
}

// Ctrl+W closes the window, a "close" command too, and so does the end of
// the commands (the window program has gone); each time the player says so.
TEST_F(PlayerHostTest, WindowClosesByCtrlWByCommandAndAtTheChannelsEnd) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    if (how > 0) {
      TearDown();
      received_.clear();
      reader_ = {};
      SetUp();
    }
    Send(channel::kShow, "http://127.0.0.1:9/");
    ASSERT_TRUE(Answered("done show"));
    if (how == 0) {
      QTest::keyClick(window_.data(), Qt::Key_W, Qt::ControlModifier);
    } else if (how == 1) {
      Send(channel::kClose);
    } else {
      ::close(commands_[1]);
      commands_[1] = -1;
    }
    ASSERT_TRUE(WaitFor([&] { return window_.isNull(); }));
    EXPECT_TRUE(Answered("closed"));
  }
}

TEST(PlayerPlace, BesideTheMainWindowAndInsideTheScreen) {
  const QRect screen(0, 0, 1920, 1040);
  const QSize size(690, 480);
  const struct {
    QRect main;
    QPoint expected;
  } cases[] = {
      {{50, 50, 890, 398}, {948, 50}},       // room on the right
      {{1000, 100, 890, 398}, {302, 100}},   // only on the left
      {{300, 900, 1300, 398}, {1230, 560}},  // neither: the roomier side, pulled inside
      {{-200, -50, 890, 398}, {698, 0}},     // a main window partly off the screen
  };
  for (const auto& c : cases) {
    const QPoint at = PlayerWindow::PlaceBeside(c.main, size, screen);
    EXPECT_EQ(at, c.expected) << c.main.x() << "," << c.main.y();
    EXPECT_TRUE(screen.contains(QRect(at, size)));
  }
}

}  // namespace
}  // namespace yz
