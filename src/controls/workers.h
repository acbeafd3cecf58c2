// The one executor of the program's background work: handlers' workers, the
// detail panel's side-by-side requests, the transfers' driver and the window
// thread's waits all run as its tasks. Threads are kept for the next tasks
// and started only when every kept one is busy, so a task never waits for
// another to finish (tasks may wait on each other). Shutdown raises the stop
// (the stop token, and the flag the requests poll) and joins every thread;
// nothing a task uses is destroyed under it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <type_traits>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace yz {

class Workers {
 public:
  // A thread idle this long ends; the next burst starts new ones.
  static constexpr std::chrono::seconds kLinger{10};

  Workers() = default;
  ~Workers();  // Shutdown()
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Runs `work` as a task. Exceptions are caught and logged. After Shutdown()
  // (or RequestStop()) nothing new is started: false then.
  bool Start(std::function<void()> work);
  bool Start(std::function<void(std::stop_token)> work);
  // Runs `work` as a task beside the caller and hands its result (or its
  // exception) over through the future. Once stopping, it runs on the
  // caller's thread instead, where the raised stop ends its requests at once.
  template <class F>
  std::future<std::invoke_result_t<F&>> Async(F work) {
    using R = std::invoke_result_t<F&>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
    std::future<R> result = task->get_future();
    if (!Start([task] { (*task)(); })) (*task)();
    return result;
  }
  // Blocks until no task runs or waits (tasks started meanwhile included).
  void WaitIdle();
  // Raises the stop: requests in flight end early, nothing new starts.
  void RequestStop();
  // RequestStop(), then joins every thread. Never from a task.
  void Shutdown();
  // Requests pass this to abandon their exchange once the program is ending.
  const std::atomic<bool>& StopFlag() const { return stopFlag_; }
  std::stop_token StopToken() const { return stop_.get_token(); }
  // Tasks running or waiting for a thread.
  int Running() const;
  // Threads kept now (busy or idle).
  int Threads() const;

 private:
  using Task = std::function<void(std::stop_token)>;
  void Serve(std::uint64_t id);
  void ReapFinished();  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  std::map<std::uint64_t, std::jthread> threads_;
  std::vector<std::jthread> finished_;  // ended threads, joined at the next chance
  std::uint64_t nextId_ = 1;
  int waitingThreads_ = 0;
  int busy_ = 0;  // tasks queued or running
  std::stop_source stop_;
  std::atomic<bool> stopFlag_{false};
};

}  // namespace yz
