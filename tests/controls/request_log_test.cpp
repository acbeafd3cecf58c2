#include "controls/request_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace yz {
namespace {

// A long session keeps a bounded log; positions go on counting, and a step
// still reads its own requests.
TEST(RequestLog, StaysBoundedAndKeepsPositions) {
  RequestLog log;
  const std::size_t total = 5 * RequestLog::kKept + 7;
  for (std::size_t i = 0; i < total; ++i) {
    log.Record(std::to_string(i), i % 2 ? net::RequestStatus::Ok : net::RequestStatus::ConnectFailed);
  }
  EXPECT_EQ(log.Size(), total);
  EXPECT_LE(log.Since(0).size(), 2 * RequestLog::kKept);

  const std::size_t step = log.Size();
  log.Record("a", net::RequestStatus::Ok);
  log.Record("b", net::RequestStatus::TimedOut);
  const auto mine = log.Since(step);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].address, "a");
  EXPECT_TRUE(mine[1].Failed());
  EXPECT_TRUE(log.Since(log.Size()).empty());

  // A reader far behind gets what is kept, newest last.
  const auto kept = log.Since(1);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back().address, "b");
  EXPECT_EQ(kept[kept.size() - 3].address, std::to_string(total - 1));

  // A poller behind what is kept reads each kept entry once.
  std::size_t position = 1;
  EXPECT_EQ(log.ReadOn(position).size(), kept.size());
  EXPECT_EQ(position, log.Size());
  EXPECT_TRUE(log.ReadOn(position).empty());
}

// A watcher is woken by every entry from any thread; once it is removed no
// call to it is under way or comes later, so its owner may go.
TEST(RequestLog, AWatcherIsWokenByEachEntryAndNeverAfterItsRemoval) {
  RequestLog log;
  std::atomic<int> calls{0};
  log.Watch([&] { ++calls; });
  log.Record("a", net::RequestStatus::Ok);
  EXPECT_EQ(calls, 1);

  std::atomic<bool> stop{false};
  std::thread recorder([&] {
    while (!stop) log.Record("b", net::RequestStatus::TimedOut);
  });
  while (calls < 100) std::this_thread::yield();
  log.Watch({});
  const int atRemoval = calls;
  const std::size_t size = log.Size();
  while (log.Size() < size + 100) std::this_thread::yield();
  stop = true;
  recorder.join();
  EXPECT_EQ(calls, atRemoval);
}

}  // namespace
}  // namespace yz
