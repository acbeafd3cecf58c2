// The player program's end of the channel: reads the window program's
// commands from one descriptor, carries them out on the player window and
// writes its answers and reports to another.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <string_view>

#include "play/player_channel.h"

class QSocketNotifier;

namespace yz {

class PlayerWindow;

class PlayerHost : public QObject {
 public:
  // `beside`: the main window's frame, where the window first opens next to
  // (none: where it was made). The host ends the application when the
  // window closes or the command descriptor reaches its end.
  PlayerHost(int commandFd, int answerFd, PlayerWindow* window, QRect beside);
  ~PlayerHost() override;

  // Says the player is up; call once the event loop runs.
  void SayReady();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnReadable();
  void Carry(const channel::Line& line);
  void Write(std::string_view verb, std::string_view argument = {});
  void ShowWindow();
  void End();

  int commandFd_;
  int answerFd_;
  QPointer<PlayerWindow> window_;
  QRect beside_;
  bool shown_ = false;
  bool lastFullScreen_ = false;
  QSocketNotifier* notifier_ = nullptr;
  channel::LineReader reader_;
};

}  // namespace yz
