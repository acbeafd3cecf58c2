// One exchange set up on its own libcurl easy handle, to be driven by a multi
// handle: RunExchange drives one alone, MultiExchange drives many at once.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/connection_pool.h"
#include "net/curl_exchange.h"
#include "net/local_network.h"

namespace yz::net {

// Why an exchange was given up before the library ended it.
// OverBudget: it held the most of a spent byte budget and had gone silent.
enum class GaveUp { No, Cancelled, Idle, Deadline, OverBudget };

// Keeps redirects from a public origin out of the local network. The
// origin is the peer of the first request; every later connection (a
// redirect's) is judged against it before it is opened, and every later
// request before it is sent, which also covers a reused connection.
struct RedirectGuard {
  bool active = true;  // off behind a proxy: the proxy makes the connections
  bool originCountsAsPublic = false;
  std::optional<std::string> originIp;  // set beforehand for an address a page named
  std::string lastPeer;                 // the latest peer allowed, as judged
  bool refused = false;

  bool Allows(const std::string& targetIp) {
    if (!active) return true;
    if (!originIp) {
      originIp = originCountsAsPublic ? std::string("192.0.2.1") : targetIp;
      lastPeer = *originIp;
      return true;
    }
    if (MayFollowRedirect(*originIp, targetIp)) {
      lastPeer = targetIp;
      return true;
    }
    refused = true;
    return false;
  }
};

// What the callbacks see of one exchange.
struct TransferState {
  using Clock = std::chrono::steady_clock;
  TransferState(ExchangeResult& r, CURL* e) : result(r), easy(e) {}
  ExchangeResult& result;
  CURL* easy = nullptr;
  std::size_t maxBodyBytes = 0;
  Clock::time_point lastActivity = Clock::now();
  bool requestUnderWay = false;  // a connection stands and the request is going out
  bool inHeaders = false;        // a status line came, its block is not finished
  bool headersComplete = false;  // the latest response's block is finished
  bool headerOverflow = false;
  bool bodyCapped = false;       // the body reached its cap and was cut there
  curl_off_t uploaded = 0;
  RedirectGuard guard;
  std::shared_ptr<ByteBudget> budget;
  std::int64_t budgeted = 0;  // bytes of the body taken from the budget (announced or come)
  // Sockets come from it when set (shared transfers): opened ahead, or new.
  ConnectionPool* pool = nullptr;
  std::string origin;    // "scheme://host:port" of the address, for the pool
  bool opensAhead = false;  // still to open connections ahead at its first socket
  curl_socket_t connected = CURL_SOCKET_BAD;  // the socket handed over connected
  // Sockets opened for it and the address each was for: several when a name
  // has several addresses; the request goes out on one.
  std::vector<std::pair<curl_socket_t, std::string>> tried;  // "IP PORT"
  bool namedProxy = false;  // through a proxy the user named
  std::string shownProxy;   // that proxy, without credentials
  char errorText[CURL_ERROR_SIZE] = {};  // the library's words on a failure

  void Touch() { lastActivity = Clock::now(); }
};

class CurlTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  // The handle set up for `request`; null when a step fails or its
  // certificate file cannot be used, and `failure` says which.
  // With a pool, its sockets come from there (see ConnectionPool); the pool
  // outlives every connection the handle makes.
  // null when it cannot be set up, with why in `failure`.
  static std::unique_ptr<CurlTransfer> Create(const ExchangeRequest& request,
                                              RequestOutcome& failure, ConnectionPool* pool = nullptr);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* Easy() const { return easy_; }
  // Why the exchange should be given up now: the server stayed silent too
  // long or the deadline passed; GaveUp::No otherwise.
  GaveUp Overdue(Clock::time_point now) const;
  // The body's bytes taken from the request's budget so far.
  std::int64_t BudgetedBytes() const { return state_.budgeted; }
  // How long nothing has come or gone.
  Clock::duration SilentFor(Clock::time_point now) const { return now - state_.lastActivity; }
  // What the exchange reached once curl ended it with `code`
  // (CURLE_ABORTED_BY_CALLBACK when it was given up, for `gaveUp`).
  ExchangeResult Finish(CURLcode code, GaveUp gaveUp);

 private:
  CurlTransfer(CURL* easy, const ExchangeRequest& request);

  CURL* easy_;
  curl_slist* headers_ = nullptr;  // outlives the handle that points at it
  const bool followRedirects_;
  const long idleTimeoutMs_;
  const Clock::time_point deadline_;
  const bool hasDeadline_;
  ExchangeResult result_;
  TransferState state_;
};

// One curl_global_init for the program; false when the library cannot be
// initialised.
bool InitCurlOnce();

}  // namespace yz::net
