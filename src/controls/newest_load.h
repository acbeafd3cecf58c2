// Loads that write the same controls, of which only the newest may write:
// Begin() supersedes every earlier load, and Write() runs a load's writes
// only while it is the newest, all under one lock, so that a newer load never
// begins halfway through an older one's writes and the controls always show
// one load's results.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace yz {

class NewestLoad {
 public:
  using Ticket = std::uint64_t;

  Ticket Begin();
  // Runs `writes` and returns true while `ticket` is the newest load;
  // otherwise returns false and writes nothing.
  bool Write(Ticket ticket, const std::function<void()>& writes);

 private:
  std::mutex mutex_;
  Ticket newest_ = 0;
};

}  // namespace yz
