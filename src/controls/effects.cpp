/*
 * Records each effect a handler asks for, without acting on it, all under one mutex. Message boxes
 * are answered from a queue that QueueAnswer fills. When that queue is empty, a Yes/No box gets No
 * and any other box gets OK. The accessors return copies of the recorded state, taken under the
 * same lock, so a test reads a consistent snapshot while handlers keep running on other threads.
 */
#include "controls/effects.h"

namespace yz {

Text DefaultMessageTitle() {
  using namespace literals;
  return "信息："_gbk;
}

int RecordingEffects::ShowMessage(const Text& text, int flags, const Text& title) {
  std::lock_guard lock(mutex_);
  // An empty title is stored as the default title, so a recorded message shows the title a real
  // box would.
  messages_.push_back({text, flags, title.empty() ? DefaultMessageTitle() : title});
  // Queued answers are used first in, first out, one per box, whatever its flags.
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Only the low four bits pick the buttons: kMbYesNo | kMbIconInformation is 68, and 68 & 0xF is
  // 4, so the answer is No.
  return (flags & 0xF) == kMbYesNo ? kAnswerNo : kAnswerOk;
}

void RecordingEffects::OpenAddress(const Text& address) {
  std::lock_guard lock(mutex_);
  opened_.push_back(address);
}

void RecordingEffects::ShowPlayer(const Text& address) {
  std::lock_guard lock(mutex_);
  // The window count goes from 0 to 1 on the first call and then stays there, while playerLoads_
  // counts every call.
  if (playerWindows_ == 0) playerWindows_ = 1;
  ++playerLoads_;
  playerAddress_ = address;
}

void RecordingEffects::SetPlayerCaption(const Text& caption) {
  std::lock_guard lock(mutex_);
  playerCaption_ = caption;
}

bool RecordingEffects::PlayerFullScreen() const {
  std::lock_guard lock(mutex_);
  return playerFullScreen_;
}

void RecordingEffects::SetPlayerFullScreen(bool on) {
  std::lock_guard lock(mutex_);
  // Until ShowPlayer has run, full screen stays off whatever is asked.
  playerFullScreen_ = on && playerWindows_ > 0;
}

void RecordingEffects::EndProgram(int exitCode) {
  std::lock_guard lock(mutex_);
  // Only recorded; a later call overwrites the exit code.
  ended_ = true;
  exitCode_ = exitCode;
}

void RecordingEffects::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<RecordingEffects::Message> RecordingEffects::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}
std::vector<Text> RecordingEffects::OpenedAddresses() const {
  std::lock_guard lock(mutex_);
  return opened_;
}
Text RecordingEffects::PlayerAddress() const {
  std::lock_guard lock(mutex_);
  return playerAddress_;
}
Text RecordingEffects::PlayerCaption() const {
  std::lock_guard lock(mutex_);
  return playerCaption_;
}
int RecordingEffects::PlayerWindowsCreated() const {
  std::lock_guard lock(mutex_);
  return playerWindows_;
}
int RecordingEffects::PlayerLoads() const {
  std::lock_guard lock(mutex_);
  return playerLoads_;
}
bool RecordingEffects::Ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}
int RecordingEffects::ExitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

}  // namespace yz
