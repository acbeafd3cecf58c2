// Many exchanges at once over one libcurl multi handle, so that they share
// one connection cache and one DNS cache: up to kHostConnections connections
// to a host on HTTP/1.1, one multiplexed connection where a server offers
// HTTP/2 over TLS. Connections stay open for the next exchanges.
//
// A driver runs while exchanges are queued or under way and ends when none is
// left. It runs on a thread obtained from the starter the object is created
// with (the program's executor, so that shutdown joins it); raising the stop
// flag gives up every exchange at once. Exchanges wait grouped by the load
// they belong to, and the driver asks each load's ticket, not each exchange,
// whether it is still wanted.
//
// Exchanges whose bodies take from a byte budget (ExchangeRequest::bodyBudget)
// wait in the queue while it is spent; while it is spent, the exchange that
// holds the most of it and has gone silent is given up (BodyCapped), one at a
// time, so that stalled servers cannot keep it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/connection_pool.h"
#include "net/curl_exchange.h"
#include "net/load_ticket.h"

namespace yz::net {

class MultiExchange : public std::enable_shared_from_this<MultiExchange> {
 public:
  static constexpr long kHostConnections = 16;
  // Exchanges handed to the multi handle at once; the rest wait their turn.
  // Enough for every poster of a long results page to share one HTTP/2
  // connection's streams; over HTTP/1.1 those past the host cap wait inside
  // the library, which costs a few kilobytes each.
  static constexpr std::size_t kUnderWay = 256;
  // Connections kept open for the next burst.
  static constexpr long kKeptConnections = 64;
  // Silence after which an exchange holding bytes of a spent budget is given
  // up to make room.
  static constexpr std::chrono::milliseconds kStalledHolder{1000};

  // Runs the function on a thread the caller joins at exit; false when it
  // starts nothing (the program is ending).
  using Starter = std::function<bool(std::function<void()>)>;
  // Runs on the driver's thread with the exchange's result; an exchange given
  // up (no longer wanted, or the program stops) ends Cancelled having reached
  // nothing.
  using Done = std::function<void(ExchangeResult)>;

  struct Settings {
    long hostConnections = kHostConnections;
    // For every exchange that names none itself: the proxy (nullopt: the
    // proxy environment) and the certificates to trust (empty: the system's).
    std::optional<std::string> proxy;
    std::string caFile;
    std::string caDir;
  };

  // `stop` (may be null) outlives the object: the program's stop flag.
  static std::shared_ptr<MultiExchange> Create(Starter start, const std::atomic<bool>* stop,
                                               Settings settings);
  static std::shared_ptr<MultiExchange> Create(Starter start, const std::atomic<bool>* stop) {
    return Create(std::move(start), stop, Settings{});
  }
  ~MultiExchange();
  MultiExchange(const MultiExchange&) = delete;
  MultiExchange& operator=(const MultiExchange&) = delete;

  // Queues the exchange behind the others of its load; `done` runs exactly
  // once. Given up once `load` is superseded.
  void Add(ExchangeRequest request, LoadTicket load, Done done);
  // Runs the exchange among the others and waits for its result, so that its
  // connection stays for the exchanges after it. Given up (Cancelled) once
  // the request's cancel flag rises or its stillWanted turns false. Never
  // call it from a Done: that runs on the driver's thread.
  ExchangeResult Run(ExchangeRequest request);

  // Exchanges queued or under way now.
  std::size_t UnderWay() const { return underWay_.load(); }
  // True when a new exchange would find a connection to spare rather than
  // wait behind those under way.
  bool HasRoom() const { return UnderWay() < static_cast<std::size_t>(settings_.hostConnections); }

  // Connections opened so far, and exchanges that went over HTTP/2.
  long ConnectionsOpened() const { return connectionsOpened_.load(); }
  long Http2Exchanges() const { return http2Exchanges_.load(); }
  // Connections opened ahead of the requests that may use them, those a
  // request took, and those opened ahead and waiting now.
  long OpenedAhead() const { return pool_.OpenedAhead(); }
  long TakenAhead() const { return pool_.TakenAhead(); }
  int WaitingAhead() const { return pool_.Ahead(); }

 private:
  struct Job;
  struct Load;
  struct Running;

  MultiExchange(Starter start, const std::atomic<bool>* stop, Settings settings, void* multi);
  void Drive();
  // Moves queued exchanges to `taken` while the handle has room for them
  // (mutex_ held): the one place that decides how many go under way.
  // A load whose next exchange waits for its byte budget stays queued while
  // later loads go ahead.
  void TakeQueued(std::size_t running, std::vector<std::unique_ptr<Job>>& taken);
  void Queue(ExchangeRequest request, std::shared_ptr<Load> group, Done done);
  // The running exchange holding the most of a spent budget among those gone
  // silent for kStalledHolder; running.size() when there is none.
  static std::size_t StalledHolder(const std::vector<std::unique_ptr<Running>>& running,
                                   std::chrono::steady_clock::time_point now);
  // Gives up every queued exchange when no driver could be started.
  void DropQueue();
  bool Stopping() const { return stop_ && stop_->load(); }

  const Starter start_;
  const std::atomic<bool>* const stop_;
  const Settings settings_;
  // Sockets opened ahead for the handle's connections; outlives them all.
  ConnectionPool pool_;
  void* const multi_;  // CURLM*, used only by the driver (and curl_multi_wakeup)
  std::atomic<long> connectionsOpened_{0};
  std::atomic<long> http2Exchanges_{0};
  std::atomic<std::size_t> underWay_{0};

  std::mutex mutex_;
  std::deque<std::shared_ptr<Load>> queue_;  // loads in the order they queued
  bool driving_ = false;
};

}  // namespace yz::net
