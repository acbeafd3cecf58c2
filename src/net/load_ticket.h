// Whether a load is still wanted. Every load of one thing (a list, the detail
// panel, a row's picture) takes a ticket from that thing's LoadLine; the next
// ticket taken supersedes it. Asking a ticket is one atomic read, so a list's
// rows, its posters in the transfer queue and their decodes all ask the same
// ticket, once per load rather than once per item.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace yz {

class LoadTicket {
 public:
  // A ticket of no line: never superseded, and no line's current load.
  LoadTicket() = default;
  // A ticket of its own line (named `what`), wanted until Supersede().
  static LoadTicket Fresh(std::string what = {}) {
    LoadTicket t;
    t.state_ = std::make_shared<State>(std::move(what));
    return t;
  }

  bool Wanted() const { return !state_ || !state_->superseded.load(std::memory_order_acquire); }
  // What the load fills: the list's name, or "" where its line has none.
  const std::string& What() const {
    static const std::string none;
    return state_ ? state_->what : none;
  }
  // The same load (copies of one ticket).
  bool SameLoad(const LoadTicket& other) const { return state_ && state_ == other.state_; }
  // Ends the load: every copy of the ticket answers Wanted() false from now.
  void Supersede() const {
    if (state_) state_->superseded.store(true, std::memory_order_release);
  }
  // Identifies the load among others (a key for grouping, never dereferenced).
  const void* Key() const { return state_.get(); }

 private:
  struct State {
    explicit State(std::string w) : what(std::move(w)) {}
    const std::string what;
    std::atomic<bool> superseded{false};
  };
  std::shared_ptr<State> state_;
};

// The loads of one thing, of which only the newest may write: Begin()
// supersedes every earlier load, and Write() runs a load's writes only while
// it is the newest, under the line's lock, so that a newer load never begins
// halfway through an older one's writes.
class LoadLine {
 public:
  explicit LoadLine(std::string what = {}) : what_(std::move(what)), current_(LoadTicket::Fresh(what_)) {}
  LoadLine(const LoadLine&) = delete;
  LoadLine& operator=(const LoadLine&) = delete;

  LoadTicket Begin() {
    std::lock_guard lock(mutex_);
    current_.Supersede();
    current_ = LoadTicket::Fresh(what_);
    return current_;
  }
  LoadTicket Current() const {
    std::lock_guard lock(mutex_);
    return current_;
  }
  // Runs `writes` and returns true while `ticket` is the newest load;
  // otherwise returns false and writes nothing.
  bool Write(const LoadTicket& ticket, const std::function<void()>& writes) {
    std::lock_guard lock(mutex_);
    if (!current_.SameLoad(ticket)) return false;
    writes();
    return true;
  }

 private:
  const std::string what_;
  mutable std::mutex mutex_;
  LoadTicket current_;
};

}  // namespace yz
