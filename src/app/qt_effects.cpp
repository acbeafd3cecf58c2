/*
 * Implements Effects for the window program with Qt. Calls made from worker threads are queued
 * onto the window thread with invokeMethod. ShowMessage also blocks its worker on a condition
 * variable until Answer or ReleaseWaiting marks the worker's PendingBox done; mutex_ guards
 * waiting_, released_ and every box's fields. RunBlocking runs work on the executor while a local
 * event loop keeps the window painting. Signals from PlayerProcess, connected in the constructor,
 * open the two notices and return the focus.
 */
#include "app/qt_effects.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <exception>
#include <utility>

#include "app/qt_text.h"
#include "controls/names.h"

namespace yz {
namespace {

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;

// The low four bits of flags pick the buttons and the next four the icon, and values outside the
// listed cases give a lone Ok; for example, flags 0x21 give Ok and Cancel with a Question icon.
QMessageBox::StandardButtons ButtonsFor(int flags) {
  switch (flags & kButtonsMask) {
    case 1: return QMessageBox::Ok | QMessageBox::Cancel;
    case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kMbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case 5: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconFor(int flags) {
  switch (flags & kIconMask) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The buttons speak the program's language, with their usual access keys.
void NameButtons(QMessageBox& box) {
  static const std::pair<QMessageBox::StandardButton, const char*> names[] = {
      {QMessageBox::Ok, "确定"},          {QMessageBox::Cancel, "取消"},
      {QMessageBox::Abort, "中止(&A)"},   {QMessageBox::Retry, "重试(&R)"},
      {QMessageBox::Ignore, "忽略(&I)"},  {QMessageBox::Yes, "是(&Y)"},
      {QMessageBox::No, "否(&N)"},
  };
  for (const auto& [which, name] : names) {
    // Buttons the box does not have are skipped, and each name is looked up in the yz::Messages
    // translation context, so a translation may replace it.
    if (QAbstractButton* b = box.button(which)) b->setText(QCoreApplication::translate("yz::Messages", name));
  }
}

}  // namespace

// Picks the button a dismissal stands for: Cancel where the set has one, Abort for the
// abort-retry-ignore set, No for yes-no, otherwise Ok.
int QtEffects::DefaultAnswer(int flags) {
  switch (flags & kButtonsMask) {
    case 1: case 3: case 5: return kAnswerCancel;
    case 2: return 2;  // Abort
    case kMbYesNo: return kAnswerNo;
    default: return kAnswerOk;
  }
}

// Any button outside the seven mapped ones, including NoButton when the box closed without a
// click, falls back to the default answer for flags.
int AnswerForButton(int standardButton, int flags) {
  switch (standardButton) {
    case QMessageBox::Ok: return kAnswerOk;
    case QMessageBox::Cancel: return kAnswerCancel;
    case QMessageBox::Abort: return 2;
    case QMessageBox::Retry: return 3;
    case QMessageBox::Ignore: return 4;
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    default: return QtEffects::DefaultAnswer(flags);
  }
}

QUrl WebAddress(const Text& address) {
  QUrl url(ToQString(address).trimmed(), QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty())
    return {};
  return url;
}

QtEffects::QtEffects(std::shared_ptr<ControlModel> ui, PlayerProcess::Options player)
    : ui_(std::move(ui)), player_(std::move(player)) {
  // A failed start and a refused command each raise a notice; the player closing gives the focus
  // back to where the play started.
  connect(&player_, &PlayerProcess::StartFailed, this, &QtEffects::ShowPlayerMissing);
  connect(&player_, &PlayerProcess::Closed, this, &QtEffects::ReturnFocus);
  connect(&player_, &PlayerProcess::Refused, this, &QtEffects::ShowPlayerRefused);
}

QtEffects::~QtEffects() {
  // Workers blocked in ShowMessage are released before the player closes; the notices are deleted
  // here because they may still be open.
  ReleaseWaiting();
  ClosePlayer();
  delete playerMissing_.data();
  delete playerRefused_.data();
}

bool QtEffects::OnWindowThread() const { return QThread::currentThread() == thread(); }

// ---- message boxes ----------------------------------------------------------------

int QtEffects::RunBox(const Text& text, int flags, const Text& title) {
  // The box is parented to the main window when one is set. exec runs a nested loop while the box
  // is application-modal.
  QMessageBox box(window_.data());
  box.setWindowTitle(MessageText(title.empty() ? DefaultMessageTitle() : title));
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageText(text));
  box.setIcon(IconFor(flags));
  box.setStandardButtons(ButtonsFor(flags));
  NameButtons(box);
  box.setWindowModality(Qt::ApplicationModal);
  // Over the main window even when that one is kept on top.
  if (ui_ && ui_->AlwaysOnTop()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  return AnswerForButton(clicked ? box.standardButton(clicked) : QMessageBox::NoButton, flags);
}

int QtEffects::ShowMessage(const Text& text, int flags, const Text& title) {
  if (OnWindowThread()) return RunBox(text, flags, title);
  // From a worker, the box is registered under the mutex, then shown by a queued call on the
  // window thread, and this thread waits until the box is marked done.
  auto box = std::make_shared<PendingBox>();
  box->flags = flags;
  {
    std::lock_guard lock(mutex_);
    // Once ReleaseWaiting has run, no box is shown and the default answer returns at once.
    if (released_) return DefaultAnswer(flags);
    waiting_.insert(box);
  }
  QMetaObject::invokeMethod(
      this,
      [this, box, text, flags, title] {
        {
          std::lock_guard lock(mutex_);
          // ReleaseWaiting may have answered the box before this queued call ran; in that case no
          // box is shown.
          if (box->done) return;  // released meanwhile
        }
        Answer(box, RunBox(text, flags, title));
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  // The wait and the erase happen under one lock, so ReleaseWaiting never walks a box whose waiter
  // has already left.
  answered_.wait(lock, [&] { return box->done; });
  waiting_.erase(box);
  return box->answer;
}

void QtEffects::Answer(const std::shared_ptr<PendingBox>& box, int answer) {
  {
    std::lock_guard lock(mutex_);
    // A second answer is ignored: the first one, from the box or from ReleaseWaiting, is the
    // answer.
    if (box->done) return;
    box->done = true;
    box->answer = answer;
  }
  answered_.notify_all();
}

void QtEffects::ReleaseWaiting() {
  {
    std::lock_guard lock(mutex_);
    // released_ is never cleared, so every later ShowMessage from a worker returns its default at
    // once.
    released_ = true;
    for (const auto& box : waiting_) {
      if (box->done) continue;
      box->done = true;
      box->answer = DefaultAnswer(box->flags);
    }
  }
  answered_.notify_all();
}

// ---- browser and player -------------------------------------------------------------

void QtEffects::OpenAddress(const Text& address) {
  QUrl url = WebAddress(address);
  // A rejected address only leaves a note on stderr; nothing is opened.
  if (url.isEmpty()) {
    std::fprintf(stderr, "yingzhou: not opening a non-web address\n");
    return;
  }
  if (OnWindowThread()) {
    QDesktopServices::openUrl(url);
  } else {
    QMetaObject::invokeMethod(this, [url] { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
  }
}

void QtEffects::ShowPlayer(const Text& address) {
  if (OnWindowThread()) {
    ShowPlayerHere(address);
  } else {
    QMetaObject::invokeMethod(this, [this, address] { ShowPlayerHere(address); }, Qt::QueuedConnection);
  }
}

void QtEffects::SetPlayerCaption(const Text& caption) {
  if (OnWindowThread()) {
    SetPlayerCaptionHere(caption);
  } else {
    QMetaObject::invokeMethod(this, [this, caption] { SetPlayerCaptionHere(caption); },
                              Qt::QueuedConnection);
  }
}

void QtEffects::ShowPlayerHere(const Text& address) {
  QWidget* from = QApplication::focusWidget();
  // A play with no focused widget keeps the widget recorded by an earlier play.
  if (from) playedFrom_ = from;
  // The player is placed by the frame of the focused widget's window, else the active window, else
  // an empty rectangle when there is neither.
  QWidget* main = from ? from->window() : QApplication::activeWindow();
  player_.Show(ToQString(address), ui_ && ui_->IsTicked(names::menu::PlayerOnTop),
               main ? main->frameGeometry() : QRect());
}

// A warning beside the window that leaves it working.
QMessageBox* QtEffects::OpenNotice(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, tr("友情提醒"), text, QMessageBox::Ok, window_.data());
  box->setTextFormat(Qt::PlainText);
  // The notice frees itself on close, and the QPointer that holds it then becomes null, which lets
  // the next notice open.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  NameButtons(*box);
  if (ui_ && ui_->AlwaysOnTop()) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box->show();
  return box;
}

// The program goes on without a player: one notice at a time says why.
void QtEffects::ShowPlayerMissing(const QString& why) {
  std::fprintf(stderr, "yingzhou: the player could not start: %s\n", qPrintable(why));
  // While a notice is open, later failures are only logged.
  if (playerMissing_) return;
  playerMissing_ = OpenNotice(tr("播放器无法启动，不能播放。\n\n%1").arg(why));
}

// The player goes on after refusing a command; of a play address the user
// hears, once while the notice is open.
void QtEffects::ShowPlayerRefused(const QString& verb, channel::Fault fault) {
  // Only refusals of the show command raise a notice, and a too-long address gets its own wording.
  if (verb != QLatin1String(channel::kShow) || playerRefused_) return;
  playerRefused_ = OpenNotice(fault == channel::Fault::kTooLong ? tr("播放地址太长，无法播放。")
                                                                 : tr("播放器读不懂这个播放地址，无法播放。"));
}

// When the player goes, the list that started the play has the keyboard again.
void QtEffects::ReturnFocus() {
  QWidget* from = playedFrom_.data();
  // Nothing happens when the widget has been destroyed or hidden since the play.
  if (!from || !from->isVisible()) return;
  from->window()->raise();
  from->window()->activateWindow();
  from->setFocus(Qt::OtherFocusReason);
}

void QtEffects::SetPlayerCaptionHere(const Text& caption) { player_.SetCaption(ToQString(caption)); }

void QtEffects::ClosePlayer() { player_.Close(); }

bool QtEffects::PlayerFullScreen() const { return player_.FullScreen(); }

void QtEffects::SetPlayerFullScreen(bool on) { player_.SetFullScreen(on); }

void QtEffects::SetPlayerOnTop(bool on) {
  if (OnWindowThread()) {
    player_.SetOnTop(on);
  } else {
    QMetaObject::invokeMethod(this, [this, on] { player_.SetOnTop(on); }, Qt::QueuedConnection);
  }
}

// ---- program and event loop ---------------------------------------------------------

void QtEffects::EndProgram(int exitCode) {
  // ended_ and exitCode_ are atomic, so a worker may call this; the exit itself is then queued to
  // the application object.
  exitCode_ = exitCode;
  ended_ = true;
  if (OnWindowThread()) {
    QCoreApplication::exit(exitCode);  // nothing yet when the loop has not started
  } else {
    QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); },
                              Qt::QueuedConnection);
  }
}

void QtEffects::ProcessEvents() {
  // From a worker this does nothing.
  if (OnWindowThread()) QCoreApplication::processEvents();
}

void QtEffects::RunBlocking(const std::function<void()>& work) {
  // Off the window thread the work runs inline, with no loop, and its exceptions reach the caller.
  if (!OnWindowThread()) {
    work();
    return;
  }
  struct Finish {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  auto finish = std::make_shared<Finish>();
  QEventLoop loop;
  auto run = [&work, &loop, finish] {
    // Exceptions are logged and swallowed, so the quit is always queued and finished is always
    // set.
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "yingzhou: request failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "yingzhou: request failed\n");
    }
    // The loop outlives this: RunBlocking returns only once `finished` is set.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    std::lock_guard lock(finish->mutex);
    finish->finished = true;
    finish->done.notify_all();
  };
  // Once the executor stops, the work runs here; its requests give up at once.
  if (!executor_->Start(run)) run();
  // When run has already finished, inline or quickly on the executor, the loop is not entered.
  bool finished;
  {
    std::lock_guard lock(finish->mutex);
    finished = finish->finished;
  }
  // The loop keeps events, painting included, flowing until run's queued quit arrives, or until
  // something else, such as QCoreApplication::exit, ends it.
  if (!finished) loop.exec();
  {
    std::lock_guard lock(finish->mutex);
    finished = finish->finished;
  }
  if (!finished) {
    // The loop ended first: the program is ending, so the request gives up.
    ReleaseWaiting();
    executor_->RequestStop();
  }
  std::unique_lock lock(finish->mutex);
  // Always waits for the work to end, because run holds work and loop by reference.
  finish->done.wait(lock, [&] { return finish->finished; });
}

}  // namespace yz
