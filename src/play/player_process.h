// The window program's end of the player: starts the player program at the
// first play and reuses it, drives it over its stdin and stdout (see
// player_channel.h), and ends it when it stops answering. Qt Core only: the
// window program never loads the web engine.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>

#include "play/player_channel.h"

namespace yz {

class PlayerProcess : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString program;        // the player program
    QStringList arguments;  // given at every start, before the placement
    int startTimeoutMs = 30000;   // from start to "ready"
    int answerTimeoutMs = 10000;  // a command unanswered this long: the player is stuck
    int closeTimeoutMs = 3000;    // how long a closing player may take before it is ended
  };

  explicit PlayerProcess(Options options, QObject* parent = nullptr);
  ~PlayerProcess() override;
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  // Shows the player window and loads `address`, starting the player when
  // none runs (one that stopped answering is ended first). A new player
  // opens beside `beside` (the main window's frame), kept on top if `onTop`.
  void Show(const QString& address, bool onTop, const QRect& beside);
  // These go to a running player only.
  void SetCaption(const QString& caption);
  void SetOnTop(bool on);
  void SetFullScreen(bool on);
  // The player's full screen as it last reported it; off without a player.
  bool FullScreen() const { return fullScreen_; }
  bool Running() const { return process_ != nullptr; }
  // Whether the running player has said it is up.
  bool Ready() const { return ready_; }
  qint64 ProcessId() const;
  // Asks the player to close and waits for it, at most closeTimeoutMs, then
  // ends it. Emits nothing.
  void Close();

  const Options& GetOptions() const { return options_; }

 signals:
  // A player that was up has gone: its window was closed, it crashed or it
  // was ended for not answering.
  void Closed();
  // The player could not start, or ended before it was ready; `why` is the
  // last of what it wrote to stderr, or the reason it could not be run.
  void StartFailed(const QString& why);
  // The player refused a command (`verb`, as sent) and goes on.
  void Refused(const QString& verb, channel::Fault fault);

 private:
  void Start(bool onTop, const QRect& beside);
  void Send(const char* verb, const QByteArray& argument = {});
  void OnOutput();
  void OnErrorOutput();
  void OnEnded(const QString& why);
  void CheckAnswers();
  // Ends the player at once, without a word to it.
  void Kill();
  void Discard();
  QString ErrorTail() const;

  Options options_;
  QProcess* process_ = nullptr;  // the running player, or null
  channel::LineReader reader_;
  bool ready_ = false;
  bool fullScreen_ = false;
  QElapsedTimer clock_;
  qint64 startedAt_ = 0;
  struct Sent {
    const char* verb;  // one of the channel's constants
    qint64 at;
  };
  std::deque<Sent> unanswered_;  // the commands still unanswered, in order
  QTimer watchdog_;
  QByteArray errorTail_;
};

}  // namespace yz
