/*
 * Connects the window program's channel to one PlayerWindow. The constructor makes the command
 * descriptor non-blocking and watches it; OnReadable drains it into a LineReader and hands each
 * complete line to Carry, which acts on the window and writes one answer for it. The event filter
 * reports full-screen changes unasked. The window's destruction or the channel's end quits the
 * application, so main's exec returns. SayReady writes the first line once the loop runs.
 */
#include "play/player/player_host.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <string>

#include "play/player_window.h"

namespace yz {

namespace {

// A frame's likely size around the window before the window manager says.
constexpr QSize kFrameAllowance(10, 40);

}  // namespace

PlayerHost::PlayerHost(int commandFd, int answerFd, PlayerWindow* window, QRect beside)
    : commandFd_(commandFd), answerFd_(answerFd), window_(window), beside_(beside) {
  ::fcntl(commandFd_, F_SETFL, ::fcntl(commandFd_, F_GETFL) | O_NONBLOCK);
  notifier_ = new QSocketNotifier(commandFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &PlayerHost::OnReadable);
  window->installEventFilter(this);
  // Write comes before End, so the window program reads "closed" before the pipe ends.
  connect(window, &QObject::destroyed, this, [this] {
    Write(channel::kClosed);
    End();
  });
}

PlayerHost::~PlayerHost() = default;

void PlayerHost::SayReady() { Write(channel::kReady); }

// Loops over partial writes; a failed write drops the rest of the line instead of retrying.
void PlayerHost::Write(std::string_view verb, std::string_view argument) {
  const std::string line = channel::EncodeLine(verb, argument);
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = ::write(answerFd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the window program has gone; its end closes us
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PlayerHost::OnReadable() {
  char buffer[16 * 1024];
  while (true) {
    // Reads in 16 KiB pieces until the descriptor is empty; a line may span several reads, and
    // LineReader keeps its unended part.
    ssize_t n = ::read(commandFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      // The window program closed the channel or ended: so does the player.
      notifier_->setEnabled(false);
      if (window_) window_->close();
      End();
      return;
    }
    reader_.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
    while (auto line = reader_.Next()) Carry(*line);
  }
}

void PlayerHost::Carry(const channel::Line& line) {
  // Every line is answered, a refused one too: the window program counts
  // the answers and ends a player that leaves one out.
  if (line.fault != channel::Fault::kNone) {
    Write(channel::kRefused, channel::FaultName(line.fault));
    return;
  }
  // With the window already gone, the command still gets its "done" answer but has no effect.
  if (window_) {
    const QString argument = QString::fromUtf8(line.argument.data(), static_cast<qsizetype>(line.argument.size()));
    if (line.verb == channel::kShow) {
      ShowWindow();
      window_->Navigate(argument);
    } else if (line.verb == channel::kCaption) {
      window_->SetCaption(argument);
    } else if (line.verb == channel::kOnTop) {
      // Any argument but "1", an empty one too, means off.
      window_->SetOnTop(line.argument == "1");
    } else if (line.verb == channel::kFullScreen) {
      window_->SetFullScreen(line.argument == "1");
    } else if (line.verb == channel::kClose) {
      window_->close();
    }
  }
  // Every command is answered, known or not: the window program counts them.
  Write(channel::kDone, line.verb);
}

void PlayerHost::ShowWindow() {
  // Placed beside the main window only at the first show; shown_ is set even when beside_ is
  // invalid, so a later show never moves the window.
  if (!shown_ && beside_.isValid()) {
    QScreen* screen = QGuiApplication::screenAt(beside_.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      // With the frame allowance, an 800x600 window is placed as if 810x640.
      window_->move(PlayerWindow::PlaceBeside(beside_, window_->size() + kFrameAllowance,
                                              screen->availableGeometry()));
    }
  }
  shown_ = true;
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

bool PlayerHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && watched == window_) {
    const bool fullScreen = window_->isFullScreen();
    // Only changes since the last report are written; lastFullScreen_ starts false, so the first
    // report is "1".
    if (fullScreen != lastFullScreen_) {
      lastFullScreen_ = fullScreen;
      Write(channel::kFullScreen, channel::Flag(fullScreen));
    }
  }
  // The event always passes on.
  return QObject::eventFilter(watched, event);
}

void PlayerHost::End() { QCoreApplication::quit(); }

}  // namespace yz
