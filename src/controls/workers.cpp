/*
 * Runs tasks from one shared queue on a pool that grows on demand and shrinks when idle. `Start`
 * queues a task and either wakes a waiting thread or starts a new one. Each thread loops in
 * `Serve`: it takes a task, runs it outside the lock, and after `kLinger` without work it moves
 * its own `jthread` into `finished_`. A later `Start` or `Shutdown` joins it there. `busy_` counts
 * tasks from queueing to completion, and both `WaitIdle` and `Shutdown` wait on it through
 * `idle_`.
 */
#include "controls/workers.h"

#include <cstdio>
#include <exception>

namespace yz {

Workers::~Workers() { Shutdown(); }

bool Workers::Start(std::function<void()> work) {
  // The stop token is dropped; the task cannot see the stop through it.
  return Start(Task([work = std::move(work)](std::stop_token) { work(); }));
}

bool Workers::Start(Task work) {
  std::lock_guard lock(mutex_);
  if (stopFlag_) return false;
  ReapFinished();
  tasks_.push_back(std::move(work));
  ++busy_;
  // A new thread starts only when the queue outgrows the waiting threads. With 2 threads waiting,
  // a second queued task just wakes one; a third starts a thread.
  if (static_cast<int>(tasks_.size()) <= waitingThreads_) {
    work_.notify_one();
    return true;
  }
  // This is the program's one place that starts a thread.
  const std::uint64_t id = nextId_++;
  // The id lets the thread find and remove its own entry when it ends.
  threads_.emplace(id, std::jthread([this, id] { Serve(id); }));
  return true;
}

void Workers::Serve(std::uint64_t id) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waitingThreads_;
    // `woken` is the predicate's value: false only when `kLinger` passed with nothing queued and
    // no stop.
    const bool woken = work_.wait_for(lock, kLinger, [this] { return !tasks_.empty() || stopFlag_; });
    --waitingThreads_;
    // Another thread may have taken the task first. Tasks still queued after a stop are run before
    // any thread ends.
    if (tasks_.empty()) {
      if (!woken || stopFlag_) break;
      continue;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    try {
      task(stop_.get_token());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "yingzhou: worker failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "yingzhou: worker failed\n");
    }
    task = nullptr;  // what it holds goes before the task counts as done
    lock.lock();
    if (--busy_ == 0) idle_.notify_all();
  }
  // Idle too long, or stopping: the thread ends and is joined later.
  auto self = threads_.find(id);
  if (self != threads_.end()) {
    finished_.push_back(std::move(self->second));
    threads_.erase(self);
  }
}

void Workers::ReapFinished() {
  for (std::jthread& t : finished_) {
    // Skips the calling thread; the `erase_if` below keeps any handle still unjoined.
    if (t.get_id() != std::this_thread::get_id()) t.join();
  }
  std::erase_if(finished_, [](const std::jthread& t) { return !t.joinable(); });
}

void Workers::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return busy_ == 0; });
}

void Workers::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stopFlag_ = true;
  }
  stop_.request_stop();
  work_.notify_all();
}

void Workers::Shutdown() {
  RequestStop();
  std::map<std::uint64_t, std::jthread> all;
  std::vector<std::jthread> finished;
  {
    std::unique_lock lock(mutex_);
    // Tasks queued before the stop still run (and see it at once).
    idle_.wait(lock, [this] { return busy_ == 0; });
    // The handles are taken under the lock but joined after it is released, since each ending
    // `Serve` needs the lock to finish.
    all.swap(threads_);
    finished.swap(finished_);
  }
  for (auto& [id, t] : all) {
    if (t.joinable()) t.join();
  }
  for (std::jthread& t : finished) {
    if (t.joinable()) t.join();
  }
}

int Workers::Running() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

int Workers::Threads() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(threads_.size());
}

}  // namespace yz
