// The page requests of one session, in the order they ended, each with
// how it ended. A front end that must tell "the portal said
// nothing" from "the portal could not be reached" gives its Context one;
// the page-request helpers record into it from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/request_outcome.h"
#include "text/text.h"

namespace yz {

class RequestLog {
 public:
  struct Entry {
    Text address;
    net::RequestStatus status = net::RequestStatus::Ok;
    std::string detail;  // see net::RequestOutcome::detail
    // No whole answer: no connection, time-out, size cap, refused scheme. An
    // HTTP error page is a whole answer.
    bool Failed() const { return status != net::RequestStatus::Ok; }
  };

  // How many of the latest entries are kept: readers look at the requests of
  // one step or are woken as entries come, and a long session must not grow.
  static constexpr std::size_t kKept = 4096;

  void Record(const Text& address, net::RequestStatus status) {
    net::RequestOutcome outcome;
    outcome.status = status;
    Record(address, outcome);
  }
  void Record(const Text& address, const net::RequestOutcome& outcome) {
    std::lock_guard lock(mutex_);
    entries_.push_back({address, outcome.status, outcome.detail});
    if (watcher_) watcher_();
    // Drop the older half at once, so that dropping stays cheap per entry.
    if (entries_.size() >= 2 * kKept) {
      const std::size_t dropped = entries_.size() - kKept;
      entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(dropped));
      first_ += dropped;
    }
  }

  // Entries from position `from` on, as far back as they are kept; Size()
  // marks where a step begins. Positions count every entry ever recorded.
  std::vector<Entry> Since(std::size_t from) const {
    std::lock_guard lock(mutex_);
    const std::size_t start = from > first_ ? from - first_ : 0;
    if (start >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(start), entries_.end()};
  }
  // The same, moving `position` past what it returns: a poller that fell
  // behind what is kept does not read the same entries twice.
  std::vector<Entry> ReadOn(std::size_t& position) const {
    std::lock_guard lock(mutex_);
    const std::size_t start = position > first_ ? position - first_ : 0;
    position = first_ + entries_.size();
    if (start >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(start), entries_.end()};
  }
  // `watcher` is called after each entry is recorded, on the recording thread
  // and under the log's lock: it should only post a wake-up. One watcher at a
  // time; an empty function removes it, and once that call returns no call to
  // the old one is under way. Watching leaves the entries as they are, so a
  // reader that holds the log read-only may watch it.
  void Watch(std::function<void()> watcher) const {
    std::lock_guard lock(mutex_);
    watcher_ = std::move(watcher);
  }

  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return first_ + entries_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t first_ = 0;  // position of entries_[0]
  mutable std::function<void()> watcher_;
};

}  // namespace yz
