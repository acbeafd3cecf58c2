/*
 * Runs the player program and drives it over its stdin and stdout from the window program's side.
 * Show starts the process on first use. Each command Send writes is queued in unanswered_ with its
 * time, and each "done" or "refused" takes off the oldest, so answers are matched by order alone.
 * The watchdog ends a player that is not ready within startTimeoutMs or that leaves its oldest
 * command unanswered past answerTimeoutMs. An end before "ready" is reported as StartFailed, after
 * it as Closed; stderr is relayed, and its end is kept for the failure text.
 */
#include "play/player_process.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/address_options.h"

namespace yz {

namespace {

// Timeouts are checked this often, so one may be noticed up to 200 ms late.
constexpr int kWatchIntervalMs = 200;
constexpr qsizetype kErrorTailBytes = 2048;

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

PlayerProcess::PlayerProcess(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  clock_.start();
  watchdog_.setInterval(kWatchIntervalMs);
  connect(&watchdog_, &QTimer::timeout, this, &PlayerProcess::CheckAnswers);
}

PlayerProcess::~PlayerProcess() { Close(); }

qint64 PlayerProcess::ProcessId() const { return process_ ? process_->processId() : 0; }

// Each signal handler checks that its process is still process_, so a replaced process no longer
// drives this object.
void PlayerProcess::Start(bool onTop, const QRect& beside) {
  auto* process = new QProcess(this);
  process_ = process;
  ready_ = false;
  fullScreen_ = false;
  reader_ = {};
  errorTail_.clear();
  unanswered_.clear();
  startedAt_ = clock_.elapsed();

  QStringList arguments = options_.arguments;
  if (onTop) arguments << QStringLiteral("--on-top");
  if (beside.isValid()) {
    // QRect(100, 50, 800, 600) goes as "--beside 100,50,800,600", the form the player's ParseRect
    // reads.
    arguments << QStringLiteral("--beside")
              << QStringLiteral("%1,%2,%3,%4")
                     .arg(beside.x())
                     .arg(beside.y())
                     .arg(beside.width())
                     .arg(beside.height());
  }
  process->setProgram(options_.program);
  process->setArguments(arguments);
  connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
    if (process == process_) OnOutput();
  });
  connect(process, &QProcess::readyReadStandardError, this, [this, process] {
    if (process == process_) OnErrorOutput();
  });
  connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
    if (process != process_) return;
    OnEnded(status == QProcess::CrashExit ? QStringLiteral("the player crashed")
                                          : QStringLiteral("the player ended with status %1").arg(code));
  });
  connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
    // Only a failure to start ends the player here; a run that ends is handled by finished.
    if (process != process_ || error != QProcess::FailedToStart) return;
    OnEnded(QStringLiteral("%1: %2").arg(options_.program, process->errorString()));
  });
  process->start();
  watchdog_.start();
}

void PlayerProcess::Show(const QString& address, bool onTop, const QRect& beside) {
  if (!process_) Start(onTop, beside);
  if (!process_) return;  // could not even be run
  Send(channel::kShow, Utf8(address));
}

void PlayerProcess::SetCaption(const QString& caption) {
  if (process_) Send(channel::kCaption, Utf8(caption));
}

void PlayerProcess::SetOnTop(bool on) {
  if (process_) Send(channel::kOnTop, QByteArray::fromStdString(channel::Flag(on)));
}

void PlayerProcess::SetFullScreen(bool on) {
  if (!process_) return;
  // Taken as done until the player reports otherwise: two quick toggles
  // in a row toggle twice.
  fullScreen_ = on;
  Send(channel::kFullScreen, QByteArray::fromStdString(channel::Flag(on)));
}

void PlayerProcess::Send(const char* verb, const QByteArray& argument) {
  const std::string line = channel::EncodeLine(verb, std::string_view(argument.data(), argument.size()));
  // Each caller here passes a channel constant, so the stored verb pointer stays valid.
  unanswered_.push_back({verb, clock_.elapsed()});
  process_->write(line.data(), static_cast<qint64>(line.size()));
}

void PlayerProcess::OnOutput() {
  const QByteArray bytes = process_->readAllStandardOutput();
  reader_.Append(std::string_view(bytes.data(), bytes.size()));
  while (auto line = reader_.Next()) {
    if (line->verb == channel::kReady) {
      ready_ = true;
      // Commands sent while it started are timed from now.
      for (Sent& sent : unanswered_) sent.at = clock_.elapsed();
    } else if (line->verb == channel::kDone) {
      // The answer's verb is not compared; the player answers each line once, in order.
      if (!unanswered_.empty()) unanswered_.pop_front();
    } else if (line->verb == channel::kRefused) {
      // A refusal with no command waiting is dropped.
      if (unanswered_.empty()) continue;
      const char* verb = unanswered_.front().verb;
      unanswered_.pop_front();
      const channel::Fault fault = channel::FaultFromName(line->argument);
      std::fprintf(stderr, "yingzhou: the player refused a %s command: %s\n", verb, channel::FaultName(fault));
      emit Refused(QString::fromLatin1(verb), fault);
    } else if (line->verb == channel::kFullScreen) {
      // A report from the player overrides the state assumed in SetFullScreen.
      fullScreen_ = line->argument == "1";
    }
  }
}

void PlayerProcess::OnErrorOutput() {
  const QByteArray bytes = process_->readAllStandardError();
  // What the player says goes on to our stderr line by line, control
  // characters shown rather than sent to the terminal; its end is kept for
  // a notice.
  std::string shown;
  for (std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size())); !rest.empty();) {
    const std::size_t end = rest.find('\n');
    shown += Printable(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    shown += '\n';
    rest.remove_prefix(end + 1);
  }
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  errorTail_ += bytes;
  // Only the last 2048 bytes are kept: after 3000 bytes in all, the first 952 are gone.
  if (errorTail_.size() > kErrorTailBytes) errorTail_ = errorTail_.right(kErrorTailBytes);
}

// The last line the player wrote to stderr, without the web engine's
// "[pid:tid:time:LEVEL:file(line)] " prefix.
QString PlayerProcess::ErrorTail() const {
  // For "[1:2:3:ERROR:x.cc(9)] no GPU" this gives "no GPU"; a line without "] " stays whole.
  const QList<QByteArray> lines = errorTail_.trimmed().split('\n');
  QByteArray last = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
  if (last.startsWith('[')) {
    const qsizetype end = last.indexOf("] ");
    if (end > 0) last = last.mid(end + 2);
  }
  return QString::fromUtf8(last);
}

void PlayerProcess::OnEnded(const QString& why) {
  // Lines it wrote last still count (a "ready" just before a crash).
  OnOutput();
  OnErrorOutput();
  // Taken before Discard, which resets ready_.
  const bool wasReady = ready_;
  const QString tail = ErrorTail();
  Discard();
  if (wasReady) {
    emit Closed();
  } else {
    // The player's own last stderr line is preferred over the exit status.
    emit StartFailed(tail.isEmpty() ? why : tail);
  }
}

void PlayerProcess::CheckAnswers() {
  if (!process_) return;
  const qint64 now = clock_.elapsed();
  bool stuck = false;
  if (!ready_) {
    // Before "ready", the start is timed; afterwards only the oldest command is. With a 5000 ms
    // limit, a command sent at 1000 ms counts as stuck at the first check after 6000 ms.
    stuck = now - startedAt_ > options_.startTimeoutMs;
  } else if (!unanswered_.empty()) {
    stuck = now - unanswered_.front().at > options_.answerTimeoutMs;
  }
  if (!stuck) return;
  std::fprintf(stderr, "yingzhou: the player stopped answering and was ended\n");
  const bool wasReady = ready_;
  // Kill disconnects before killing, so the finished signal it causes emits nothing more; only the
  // signal below follows.
  Kill();
  if (wasReady)
    emit Closed();
  else
    emit StartFailed(QStringLiteral("the player did not start within %1 s").arg(options_.startTimeoutMs / 1000));
}

void PlayerProcess::Kill() {
  if (!process_) return;
  QProcess* process = process_;
  process->disconnect(this);
  process->kill();
  process->waitForFinished(1000);
  Discard();
}

void PlayerProcess::Discard() {
  watchdog_.stop();
  if (process_) {
    process_->disconnect(this);
    // deleteLater, not delete: Discard runs inside handlers of this process's own signals.
    process_->deleteLater();
    process_ = nullptr;
  }
  ready_ = false;
  fullScreen_ = false;
  unanswered_.clear();
}

void PlayerProcess::Close() {
  if (!process_) return;
  QProcess* process = process_;
  // Disconnected first, so a deliberate close emits neither Closed nor StartFailed.
  process->disconnect(this);
  const std::string line = channel::EncodeLine(channel::kClose);
  process->write(line.data(), static_cast<qint64>(line.size()));
  // Closing its stdin also gives the player end of input, which ends it as well.
  process->closeWriteChannel();
  // Blocks the caller for up to closeTimeoutMs.
  if (!process->waitForFinished(options_.closeTimeoutMs)) {
    std::fprintf(stderr, "yingzhou: the player did not close and was ended\n");
    process->kill();
    process->waitForFinished(1000);
  }
  Discard();
}

}  // namespace yz
