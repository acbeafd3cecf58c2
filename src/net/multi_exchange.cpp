#include "net/multi_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <utility>
#include <vector>

#include "net/curl_transfer.h"

namespace yz::net {
namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for network activity before the driver looks again at what is
// still wanted, the idle clocks and the stop flag.
constexpr int kPollMs = 20;
// How often the loads of queued and running exchanges are asked whether they
// are still wanted.
constexpr auto kQueueScan = std::chrono::milliseconds(20);
// How long a driver with nothing to do waits for more while connections
// opened ahead are unused: a page's posters follow once it is parsed.
constexpr auto kLingerAhead = std::chrono::milliseconds(250);

ExchangeResult GivenUp() {
  ExchangeResult r;
  r.outcome.status = RequestStatus::Cancelled;
  r.outcome.reached = Reached::Nothing;
  return r;
}

bool WaitsForBytes(const ExchangeRequest& request) {
  return request.bodyBudget && request.bodyBudget->Spent();
}

void RunDone(const MultiExchange::Done& done, ExchangeResult result) {
  try {
    done(std::move(result));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "yingzhou: a request's completion failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "yingzhou: a request's completion failed\n");
  }
}

}  // namespace

// The exchanges of one load, and how to ask whether it is still wanted: its
// ticket, or for Run() the request's own cancel flag and stillWanted.
struct MultiExchange::Load {
  LoadTicket ticket;
  std::function<bool()> stillWanted;
  std::deque<std::unique_ptr<Job>> waiting;

  bool Wanted() const { return ticket.Wanted() && (!stillWanted || stillWanted()); }
};

struct MultiExchange::Job {
  ExchangeRequest request;
  Done done;
  std::shared_ptr<Load> load;
};

struct MultiExchange::Running {
  std::unique_ptr<Job> job;
  std::unique_ptr<CurlTransfer> transfer;
};

std::shared_ptr<MultiExchange> MultiExchange::Create(Starter start, const std::atomic<bool>* stop,
                                                     Settings settings) {
  if (!InitCurlOnce()) return nullptr;
  CURLM* multi = curl_multi_init();
  if (!multi) return nullptr;
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, settings.hostConnections);
  curl_multi_setopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  // Keep the connections of a whole burst for the next one.
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kKeptConnections);
  // As many streams on one HTTP/2 connection as the server allows, up to all
  // exchanges under way (the library's own limit is 100).
  curl_multi_setopt(multi, CURLMOPT_MAX_CONCURRENT_STREAMS, static_cast<long>(kUnderWay));
  return std::shared_ptr<MultiExchange>(
      new MultiExchange(std::move(start), stop, std::move(settings), multi));
}

MultiExchange::MultiExchange(Starter start, const std::atomic<bool>* stop, Settings settings,
                             void* multi)
    : start_(std::move(start)),
      stop_(stop),
      settings_(std::move(settings)),
      pool_(static_cast<int>(settings_.hostConnections)),
      multi_(multi) {}

MultiExchange::~MultiExchange() { curl_multi_cleanup(static_cast<CURLM*>(multi_)); }

void MultiExchange::Add(ExchangeRequest request, LoadTicket load, Done done) {
  auto group = std::make_shared<Load>();
  group->ticket = std::move(load);
  Queue(std::move(request), std::move(group), std::move(done));
}

void MultiExchange::Queue(ExchangeRequest request, std::shared_ptr<Load> group, Done done) {
  if (!request.proxy) request.proxy = settings_.proxy;
  if (request.caFile.empty() && request.caDir.empty()) {
    request.caFile = settings_.caFile;
    request.caDir = settings_.caDir;
  }
  bool startDriver = false;
  {
    std::lock_guard lock(mutex_);
    if (!Stopping()) {
      // Every way a queued exchange ends runs its done: counted out there.
      ++underWay_;
      Done counted = [this, done](ExchangeResult result) {
        --underWay_;
        done(std::move(result));
      };
      // Behind the exchanges of the same load when that one queued last.
      if (!group->stillWanted && !queue_.empty() && !queue_.back()->stillWanted &&
          queue_.back()->ticket.Key() == group->ticket.Key()) {
        group = queue_.back();
      } else {
        queue_.push_back(group);
      }
      group->waiting.push_back(std::make_unique<Job>(Job{std::move(request), std::move(counted), group}));
      startDriver = !std::exchange(driving_, true);
      if (!startDriver) curl_multi_wakeup(static_cast<CURLM*>(multi_));
      done = nullptr;
    }
  }
  if (done) {
    RunDone(done, GivenUp());
    return;
  }
  if (startDriver && !start_([self = shared_from_this()] { self->Drive(); })) DropQueue();
}

ExchangeResult MultiExchange::Run(ExchangeRequest request) {
  auto group = std::make_shared<Load>();
  group->stillWanted = [cancel = request.cancel, stillWanted = request.stillWanted] {
    return !(cancel && cancel->load()) && (!stillWanted || stillWanted());
  };
  auto result = std::make_shared<std::promise<ExchangeResult>>();
  std::future<ExchangeResult> arrived = result->get_future();
  Queue(std::move(request), std::move(group),
        [result](ExchangeResult r) { result->set_value(std::move(r)); });
  return arrived.get();
}

void MultiExchange::DropQueue() {
  std::deque<std::shared_ptr<Load>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
    driving_ = false;
  }
  for (auto& group : dropped) {
    for (auto& job : group->waiting) RunDone(job->done, GivenUp());
    group->waiting.clear();  // a waiting job holds its load: break the cycle
  }
}

void MultiExchange::TakeQueued(std::size_t running, std::vector<std::unique_ptr<Job>>& taken) {
  for (auto it = queue_.begin(); it != queue_.end() && running + taken.size() < kUnderWay;) {
    auto& waiting = (*it)->waiting;
    while (!waiting.empty() && running + taken.size() < kUnderWay &&
           !WaitsForBytes(waiting.front()->request)) {
      taken.push_back(std::move(waiting.front()));
      waiting.pop_front();
    }
    it = waiting.empty() ? queue_.erase(it) : std::next(it);
  }
}

std::size_t MultiExchange::StalledHolder(const std::vector<std::unique_ptr<Running>>& running,
                                         std::chrono::steady_clock::time_point now) {
  std::size_t chosen = running.size();
  std::int64_t most = 0;
  for (std::size_t i = 0; i < running.size(); ++i) {
    const Running& r = *running[i];
    const auto& budget = r.job->request.bodyBudget;
    const std::int64_t held = r.transfer->BudgetedBytes();
    if (budget && budget->Spent() && held > most && r.transfer->SilentFor(now) >= kStalledHolder) {
      chosen = i;
      most = held;
    }
  }
  return chosen;
}

void MultiExchange::Drive() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Running>> running;
  std::vector<std::pair<Done, ExchangeResult>> finished;
  auto lastScan = Clock::now() - kQueueScan;
  // Set while nothing runs and connections opened ahead wait: since when.
  bool lingering = false;
  Clock::time_point idleSince;

  auto finish = [&](std::size_t i, ExchangeResult result) {
    curl_multi_remove_handle(multi, running[i]->transfer->Easy());
    finished.emplace_back(std::move(running[i]->job->done), std::move(result));
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
  };

  for (;;) {
    const bool stopping = Stopping();
    const auto now = Clock::now();
    // Whether an exchange is still wanted is asked at a steady rhythm, not on
    // every wake: the answer usually takes the control model's lock.
    const bool scan = stopping || now - lastScan >= kQueueScan;
    if (scan) lastScan = now;

    // Give up what is no longer wanted or has waited too long. Exchanges of
    // one load run side by side: its ticket is asked once for the run of them.
    const Load* asked = nullptr;
    bool wanted = true;
    for (std::size_t i = running.size(); i-- > 0;) {
      Running& r = *running[i];
      if (scan && !stopping && r.job->load.get() != asked) {
        asked = r.job->load.get();
        wanted = asked->Wanted();
      }
      if (stopping || (scan && !wanted)) {
        finish(i, GivenUp());
      } else if (GaveUp why = r.transfer->Overdue(now); why != GaveUp::No) {
        finish(i, r.transfer->Finish(CURLE_ABORTED_BY_CALLBACK, why));
      }
    }

    if (scan && !stopping) {
      if (std::size_t i = StalledHolder(running, now); i < running.size())
        finish(i, running[i]->transfer->Finish(CURLE_ABORTED_BY_CALLBACK, GaveUp::OverBudget));
    }

    // Take queued exchanges while there is room, dropping the unwanted.
    std::vector<std::unique_ptr<Job>> taken;
    bool idle = false;
    {
      std::lock_guard lock(mutex_);
      if (scan) {
        for (auto it = queue_.begin(); it != queue_.end();) {
          if (stopping || !(*it)->Wanted()) {
            for (auto& job : (*it)->waiting) finished.emplace_back(std::move(job->done), GivenUp());
            (*it)->waiting.clear();  // a waiting job holds its load: break the cycle
            it = queue_.erase(it);
          } else {
            ++it;
          }
        }
      }
      TakeQueued(running.size(), taken);
      // Exchanges still queued with nothing running wait for their budget.
      idle = running.empty() && taken.empty() && queue_.empty();
      // Connections opened ahead wait a moment for the posters of the page
      // that just came; then those left over close, so that no server keeps
      // a connection open for nothing.
      if (!idle || pool_.Ahead() == 0) {
        lingering = false;
      } else {
        if (!std::exchange(lingering, true)) idleSince = now;
        if (now - idleSince < kLingerAhead && !stopping) idle = false;
      }
      if (idle) {
        pool_.CloseAhead();
        driving_ = false;  // from here on another driver may own the handle
      }
    }

    for (auto& job : taken) {
      ExchangeResult failure;
      auto transfer = CurlTransfer::Create(job->request, failure.outcome, &pool_);
      if (transfer && curl_multi_add_handle(multi, transfer->Easy()) != CURLM_OK) {
        failure.outcome = NotRequested(RequestStatus::SetupFailed, SetupStep::Connection);
        transfer.reset();
      }
      if (!transfer) {
        finished.emplace_back(std::move(job->done), std::move(failure));
        continue;
      }
      running.push_back(std::make_unique<Running>(Running{std::move(job), std::move(transfer)}));
    }

    for (auto& [done, result] : finished) RunDone(done, std::move(result));
    finished.clear();
    if (idle) return;

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    pool_.OpenDue();  // after the requests this perform sent
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(running.begin(), running.end(),
                             [&](const auto& r) { return r->transfer->Easy() == msg->easy_handle; });
      if (it == running.end()) continue;
      CURL* easy = msg->easy_handle;
      CURLcode code = msg->data.result;
      long connects = 0;
      if (curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
        connectionsOpened_ += connects;
      long version = 0;
      if (curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version) == CURLE_OK &&
          version == CURL_HTTP_VERSION_2_0)
        ++http2Exchanges_;
      std::size_t i = static_cast<std::size_t>(it - running.begin());
      finish(i, running[i]->transfer->Finish(code, GaveUp::No));
    }
    for (auto& [done, result] : finished) RunDone(done, std::move(result));
    finished.clear();
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
}

}  // namespace yz::net
