// The effects of the window program: real message boxes, the default web
// browser, the one player window, ending the program and a window that keeps
// painting while the window thread waits on the network.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "app/player_program.h"
#include "controls/control_model.h"
#include "controls/effects.h"
#include "controls/workers.h"

namespace yz {

class QtEffects : public QObject, public Effects {
  Q_OBJECT
 public:
  // Lives on the window thread; `ui` gives the "播放窗口置顶" tick. The
  // player program is started as `player` says at the first play.
  explicit QtEffects(std::shared_ptr<ControlModel> ui,
                     PlayerProcess::Options player = DefaultPlayerOptions());
  ~QtEffects() override;

  // On the window thread the box runs at once; from a worker it is shown on
  // the window thread and only that worker waits for the answer.
  int ShowMessage(const Text& text, int flags, const Text& title) override;
  // Only http and https addresses are handed to the default browser.
  void OpenAddress(const Text& address) override;
  void ShowPlayer(const Text& address) override;
  void SetPlayerCaption(const Text& caption) override;
  // On the window thread.
  bool PlayerFullScreen() const override;
  void SetPlayerFullScreen(bool on) override;
  void SetPlayerOnTop(bool on) override;
  // Ends the event loop with `exitCode`; before the loop runs it is only
  // recorded (EndRequested) and the program returns it without showing.
  void EndProgram(int exitCode) override;
  void ProcessEvents() override;
  void RunBlocking(const std::function<void()>& work) override;

  bool EndRequested() const { return ended_; }
  int ExitCode() const { return exitCode_; }

  // At shutdown: answers every box a worker waits on with its default
  // answer, and every later box at once, so that the workers can be joined.
  void ReleaseWaiting();
  // The executor RunBlocking runs its work on (the program's); when the
  // program ends while RunBlocking waits, its stop makes the requests give up.
  void SetExecutor(std::shared_ptr<Workers> executor) { executor_ = std::move(executor); }
  // The main window: boxes open over it, centred on it.
  void SetWindow(QWidget* window) { window_ = window; }
  // The player program, running or not.
  const PlayerProcess& Player() const { return player_; }
  // The notice shown when the player could not start, while it is open.
  QMessageBox* PlayerMissingNotice() const { return playerMissing_.data(); }
  // The notice shown when the player refused a play address, while it is open.
  QMessageBox* PlayerRefusedNotice() const { return playerRefused_.data(); }
  // Closes the player window (at exit), ending a player that does not close.
  void ClosePlayer();

  // The answer a box gives when closed without a button, or released.
  static int DefaultAnswer(int flags);

 private:
  struct PendingBox {
    int flags = 0;
    bool done = false;
    int answer = 0;
  };

  bool OnWindowThread() const;
  int RunBox(const Text& text, int flags, const Text& title);
  void Answer(const std::shared_ptr<PendingBox>& box, int answer);
  void ShowPlayerHere(const Text& address);
  void SetPlayerCaptionHere(const Text& caption);
  void ShowPlayerMissing(const QString& why);
  void ShowPlayerRefused(const QString& verb, channel::Fault fault);
  QMessageBox* OpenNotice(const QString& text);
  void ReturnFocus();

  std::shared_ptr<ControlModel> ui_;
  PlayerProcess player_;
  // What had the focus when the player was last shown (the list played from).
  QPointer<QWidget> playedFrom_;
  QPointer<QMessageBox> playerMissing_;
  QPointer<QMessageBox> playerRefused_;
  QPointer<QWidget> window_;

  std::mutex mutex_;
  std::condition_variable answered_;
  std::set<std::shared_ptr<PendingBox>> waiting_;
  bool released_ = false;

  std::atomic<bool> ended_{false};
  std::atomic<int> exitCode_{0};
  std::shared_ptr<Workers> executor_ = std::make_shared<Workers>();
};

// The 0-based answer for a QMessageBox::StandardButton (the default answer
// for none).
int AnswerForButton(int standardButton, int flags);
// `address` as an http or https address; an empty QUrl for anything else.
QUrl WebAddress(const Text& address);

}  // namespace yz
