/*
 * Checks Workers, a thread pool. Its Start runs a task, which may itself call Start, and its
 * WaitIdle blocks until nothing is running. Shutdown raises a stop, seen through StopFlag or a
 * std::stop_token argument, joins the threads and makes later Start calls return false. Async
 * returns a std::future holding the value or the exception. After Shutdown, Async runs the task on
 * the calling thread. The last test checks that a newer LoadLine::Begin makes every copy of the
 * older LoadTicket unwanted.
 */
#include "controls/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>

#include "net/load_ticket.h"

namespace yz {
namespace {

using namespace std::chrono_literals;

TEST(Workers, RunsNestedWorkAndWaitsForIt) {
  Workers workers;
  std::atomic<int> done{0};
  workers.Start([&] {
    // The inner task is started from inside a running task, and WaitIdle must wait for it as well,
    // so done reaches 2.
    workers.Start([&] { ++done; });
    ++done;
  });
  // The exception stays inside the pool: WaitIdle still returns and the count of running tasks
  // falls to 0.
  workers.Start([] { throw std::runtime_error("contained"); });
  workers.WaitIdle();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(workers.Running(), 0);
}

TEST(Workers, ShutdownRaisesStopAndJoins) {
  Workers workers;
  std::atomic<bool> sawStop{false};
  std::atomic<bool> sawToken{false};
  // One task polls StopFlag and the next receives a std::stop_token. Shutdown must signal both
  // before it joins, or it would never return.
  workers.Start([&] {
    while (!workers.StopFlag()) std::this_thread::sleep_for(1ms);
    sawStop = true;
  });
  workers.Start([&](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    sawToken = true;
  });
  workers.Shutdown();
  EXPECT_TRUE(sawStop);
  EXPECT_TRUE(sawToken);
  EXPECT_EQ(workers.Threads(), 0);
  std::atomic<int> late{0};
  EXPECT_FALSE(workers.Start([&] { ++late; }));  // refused after shutdown
  workers.WaitIdle();
  EXPECT_EQ(late, 0);
}

// Tasks that wait on each other all run at once: a new thread whenever every
// kept one is busy, and idle threads serve the next burst.
TEST(Workers, TasksThatWaitOnEachOtherRunTogetherAndThreadsAreKept) {
  Workers workers;
  for (int burst = 0; burst < 3; ++burst) {
    std::latch all(4);
    // Each task blocks on the latch until all four have arrived, so the tasks finish only if four
    // threads run at once.
    for (int i = 0; i < 4; ++i) workers.Start([&] { all.arrive_and_wait(); });
    workers.WaitIdle();
    // After the first burst the same four threads are reused, so the count stays at 4 instead of
    // growing to 8 or 12.
    EXPECT_EQ(workers.Threads(), 4) << "burst " << burst;
  }
}

TEST(Workers, AsyncHandsOverTheResultOrRunsHereOnceStopped) {
  Workers workers;
  std::future<int> beside = workers.Async([] { return 7; });
  std::future<int> failing = workers.Async([]() -> int { throw std::runtime_error("handed over"); });
  EXPECT_EQ(beside.get(), 7);
  EXPECT_THROW(failing.get(), std::runtime_error);
  workers.Shutdown();
  const auto caller = std::this_thread::get_id();
  // After Shutdown the task runs on the calling thread, so it returns the caller's own thread id.
  EXPECT_EQ(workers.Async([] { return std::this_thread::get_id(); }).get(), caller);
}

TEST(LoadTicket, NewerLoadSupersedesAndOnlyTheNewestWrites) {
  LoadLine line("list");
  LoadTicket first = line.Begin();
  const LoadTicket copy = first;
  EXPECT_TRUE(copy.Wanted());
  EXPECT_EQ(copy.What(), "list");
  LoadTicket second = line.Begin();
  EXPECT_FALSE(copy.Wanted());
  EXPECT_TRUE(second.Wanted());
  int writes = 0;
  EXPECT_FALSE(line.Write(first, [&] { ++writes; }));
  EXPECT_TRUE(line.Write(second, [&] { ++writes; }));
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(line.Current().SameLoad(second));
  // A ticket of no line is never superseded and writes to no line.
  EXPECT_TRUE(LoadTicket().Wanted());
  // Default tickets belong to no load, so SameLoad is false even between two of them.
  EXPECT_FALSE(LoadTicket().SameLoad(LoadTicket()));
  EXPECT_FALSE(line.Write(LoadTicket(), [&] { ++writes; }));
}

}  // namespace
}  // namespace yz
