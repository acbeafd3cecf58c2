// The page requests of one session, in the order they ended, each with
// how it ended. A front end that must tell "the portal said
// nothing" from "the portal could not be reached" gives its Context one;
// the page-request helpers record into it from any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "net/request_outcome.h"
#include "text/text.h"

namespace yz {

class RequestLog {
 public:
  struct Entry {
    Text address;
    net::RequestStatus status = net::RequestStatus::Ok;
    // No whole answer: no connection, time-out, size cap, refused scheme. An
    // HTTP error page is a whole answer.
    bool Failed() const { return status != net::RequestStatus::Ok; }
  };

  void Record(const Text& address, net::RequestStatus status) {
    std::lock_guard lock(mutex_);
    entries_.push_back({address, status});
  }

  // Entries from position `from` on; Size() marks where a step begins.
  std::vector<Entry> Since(std::size_t from) const {
    std::lock_guard lock(mutex_);
    if (from >= entries_.size()) return {};
    return {entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.end()};
  }
  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace yz
