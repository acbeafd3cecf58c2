// Many exchanges over one multi handle: all at once up to the per-host cap,
// each with its own answer, given up at once when no longer wanted or when
// the program stops.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/multi_exchange.h"
#include "net/request_outcome.h"
#include "wide_server.h"

namespace yz::net {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A cpp-httplib server on 127.0.0.1 that answers /n/<i> with "body <i>" after
// a delay, counting the requests it holds at once and the client ports.
class SlowServer {
 public:
  SlowServer(std::chrono::milliseconds delay, bool noDelay) {
    server_.set_tcp_nodelay(noDelay);
    server_.Get(R"(/n/(\d+))", [this, delay](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ports_.insert(req.remote_port);
        peak_ = std::max(peak_, ++holding_);
      }
      auto until = Clock::now() + delay;
      while (Clock::now() < until && !release_) std::this_thread::sleep_for(2ms);
      {
        std::lock_guard lock(mutex_);
        --holding_;
      }
      res.set_content("body " + std::string(req.matches[1]), "image/jpeg");
    });
    port_ = server_.Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~SlowServer() {
    release_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(int i) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/n/" + std::to_string(i);
  }
  int Peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }
  std::size_t Connections() {
    std::lock_guard lock(mutex_);
    return ports_.size();
  }

 private:
  WideServer server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> release_{false};
  std::mutex mutex_;
  std::set<int> ports_;
  int holding_ = 0;
  int peak_ = 0;
};

// Drivers on plain threads joined by the fixture, like the program's workers.
class MultiExchangeTest : public ::testing::Test {
 protected:
  std::shared_ptr<MultiExchange> Make() {
    return MultiExchange::Create(
        [this](std::function<void()> work) {
          std::lock_guard lock(mutex_);
          if (!startAllowed_) return false;
          threads_.emplace_back(std::move(work));
          return true;
        },
        &stop_);
  }
  void TearDown() override {
    stop_ = true;
    JoinDrivers();
  }
  void JoinDrivers() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
  }

  // Collects results by index.
  struct Results {
    std::mutex mutex;
    std::condition_variable cv;
    std::map<int, ExchangeResult> byIndex;
    bool WaitFor(std::size_t count, std::chrono::milliseconds limit) {
      std::unique_lock lock(mutex);
      return cv.wait_for(lock, limit, [&] { return byIndex.size() >= count; });
    }
    MultiExchange::Done For(int i) {
      return [this, i](ExchangeResult r) {
        std::lock_guard lock(mutex);
        byIndex[i] = std::move(r);
        cv.notify_all();
      };
    }
  };

  static ExchangeRequest Get(const std::string& url) {
    ExchangeRequest r;
    r.url = url;
    r.allowHttp2 = true;
    return r;
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  bool startAllowed_ = true;
  std::vector<std::thread> threads_;
};

TEST_F(MultiExchangeTest, AllAtOnceUpToTheHostCapEachWithItsOwnAnswer) {
  // With and without Nagle's algorithm on the server (headers and body then
  // leave in two writes).
  for (bool noDelay : {true, false}) {
    SCOPED_TRACE(noDelay ? "no delay" : "Nagle");
    constexpr int kCount = 20;
    SlowServer server(100ms, noDelay);
    auto multi = Make();
    Results results;
    auto start = Clock::now();
    for (int i = 0; i < kCount; ++i) multi->Add(Get(server.Url(i)), LoadTicket(), results.For(i));
    ASSERT_TRUE(results.WaitFor(kCount, 10s));
    auto took = Clock::now() - start;
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(results.byIndex[i].outcome.reached, Reached::Complete) << i;
      EXPECT_EQ(results.byIndex[i].body, "body " + std::to_string(i));
    }
    EXPECT_EQ(server.Peak(), static_cast<int>(MultiExchange::kHostConnections));
    EXPECT_LE(server.Connections(), static_cast<std::size_t>(MultiExchange::kHostConnections));
    EXPECT_EQ(multi->ConnectionsOpened(), MultiExchange::kHostConnections);
    // Two rounds of 100 ms; one at a time would take two seconds.
    EXPECT_LT(took, 600ms);
    JoinDrivers();

    // A second burst reuses the open connections.
    Results again;
    for (int i = 0; i < 4; ++i) multi->Add(Get(server.Url(i)), LoadTicket(), again.For(i));
    ASSERT_TRUE(again.WaitFor(4, 10s));
    EXPECT_EQ(multi->ConnectionsOpened(), MultiExchange::kHostConnections);
    JoinDrivers();
  }
}

TEST_F(MultiExchangeTest, GivenUpAtOnce) {
  struct Case {
    const char* name;
    bool byStopFlag;  // else the exchange stops being wanted
  };
  for (const Case& c : {Case{"no longer wanted", false}, Case{"program stops", true}}) {
    SCOPED_TRACE(c.name);
    stop_ = false;
    SlowServer server(20s, true);
    auto multi = Make();
    const LoadTicket load = LoadTicket::Fresh();
    Results results;
    // Some under way, the rest waiting behind the cap.
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i)
      multi->Add(Get(server.Url(i)), load, results.For(i));
    while (server.Peak() < MultiExchange::kHostConnections) std::this_thread::sleep_for(5ms);
    auto start = Clock::now();
    if (c.byStopFlag) {
      stop_ = true;
    } else {
      load.Supersede();
    }
    ASSERT_TRUE(results.WaitFor(kCount, 5s));
    EXPECT_LT(Clock::now() - start, 500ms);
    for (auto& [i, r] : results.byIndex) {
      EXPECT_EQ(r.outcome.reached, Reached::Nothing) << i;
      EXPECT_EQ(r.outcome.status, RequestStatus::Cancelled) << i;
      EXPECT_EQ(FailureMessage(r.outcome), Utf8ToText("711 发送请求失败!")) << i;
    }
    JoinDrivers();
    if (c.byStopFlag) {
      // Nothing is queued once the program stops.
      Results late;
      multi->Add(Get(server.Url(0)), LoadTicket(), late.For(0));
      ASSERT_TRUE(late.WaitFor(1, 1s));
      EXPECT_EQ(late.byIndex[0].outcome.status, RequestStatus::Cancelled);
    }
  }
}

TEST_F(MultiExchangeTest, NoDriverMeansEveryExchangeIsGivenUp) {
  startAllowed_ = false;
  SlowServer server(0ms, true);
  auto multi = Make();
  Results results;
  for (int i = 0; i < 3; ++i) multi->Add(Get(server.Url(i)), LoadTicket(), results.For(i));
  ASSERT_TRUE(results.WaitFor(3, 1s));
  for (auto& [i, r] : results.byIndex) EXPECT_EQ(r.outcome.status, RequestStatus::Cancelled) << i;
}

TEST_F(MultiExchangeTest, BodyCapOfTheRequest) {
  httplib::Server server;
  server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100000, 'x'), "image/jpeg");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  auto multi = Make();
  Results results;
  const std::size_t caps[] = {1000, 100000, 1000000};
  for (int i = 0; i < 3; ++i) {
    ExchangeRequest r = Get("http://127.0.0.1:" + std::to_string(port) + "/big");
    r.maxBodyBytes = caps[i];
    multi->Add(r, LoadTicket(), results.For(i));
  }
  EXPECT_TRUE(results.WaitFor(3, 10s));
  EXPECT_EQ(results.byIndex[0].body.size(), 1000u);
  EXPECT_EQ(results.byIndex[0].outcome.status, RequestStatus::BodyCapped);
  for (int i : {1, 2}) {
    EXPECT_EQ(results.byIndex[i].body.size(), 100000u) << i;
    EXPECT_EQ(results.byIndex[i].outcome.status, RequestStatus::Ok) << i;
    EXPECT_EQ(results.byIndex[i].outcome.reached, Reached::Complete) << i;
  }
  // Its kept connections close, so the server need not wait for them.
  JoinDrivers();
  multi.reset();
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace yz::net
