// One HTTP exchange over libcurl, shared by both page requests: exactly
// the given header lines go out, the body comes back undecoded and capped,
// and a stalled or trickling server or a raised cancel flag ends the exchange
// promptly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/byte_budget.h"
#include "net/request_outcome.h"
#include "text/text.h"

namespace yz::net {

enum class Method { Get, Post, Head, Put };

struct Credentials {
  std::string user;
  std::string password;
};

struct ExchangeRequest {
  std::string url;  // absolute http(s) address, already percent-encoded
  Method method = Method::Get;
  std::optional<Bytes> body;              // sent when present (not for HEAD)
  std::vector<std::string> headerLines;   // "Name: value", sent in order
  std::optional<std::string> userAgent;   // used when no header line names one
  // nullopt: the proxy environment as curl reads it (http_proxy, https_proxy,
  // ALL_PROXY, no_proxy); empty: direct, whatever the environment says.
  std::optional<std::string> proxy;
  std::optional<Credentials> serverLogin; // basic authentication
  std::optional<Credentials> proxyLogin;
  bool followRedirects = true;
  long connectTimeoutMs = 30000;  // name resolution and connection
  long idleTimeoutMs = 30000;     // longest silence once the request is under way
  // Longest the whole exchange may take, so that a server that trickles its
  // answer cannot hold the caller forever; 0: no limit.
  long totalTimeoutMs = 0;
  const std::atomic<bool>* cancel = nullptr;
  // Asked while the exchange runs; false gives it up like the cancel flag.
  std::function<bool()> stillWanted;
  // Longest body kept (never more than kMaxBodyBytes); past it the read stops.
  std::size_t maxBodyBytes = SIZE_MAX;
  // HTTP/1.1 unless this allows HTTP/2 where a server offers it over TLS.
  bool allowHttp2 = false;
  // Certificates to trust instead of the system's: a bundle, a folder of
  // hashed certificates; both empty: the system's.
  std::string caFile;
  std::string caDir;
  // Tests only: judge a loopback origin as a public one, so that a redirect
  // from it into the local network is refused.
  bool originCountsAsPublic = false;
  // The origin (ExchangeResult::origin) of the page that named this address,
  // when a page did: the request is judged as a redirect from there, so that
  // a page from a public host cannot lead into the local network. Empty: the
  // request's own first peer is its origin.
  std::string namedFrom;
  // When set, the body's bytes are taken from it as they arrive; a body that
  // would pass its cap ends there like one over maxBodyBytes (BodyCapped).
  // A multi exchange starts no such request while the budget is spent.
  std::shared_ptr<ByteBudget> bodyBudget;
  // Over shared transfers: while this (a list page) loads, connections open
  // toward its host for the requests that follow it; nothing is sent on them.
  bool opensAhead = false;
};

struct ExchangeResult {
  RequestOutcome outcome;
  std::string headerBlock;  // the final response's status line and headers, CRLF ended, with the empty line
  Bytes body;
  // The peer the response came from, as origins are judged (what a request
  // named by this response passes as namedFrom); empty when unknown, as
  // through a proxy.
  std::string origin;
  // Keeps the body's bytes taken from the request's bodyBudget until the
  // last copy of this is gone.
  std::shared_ptr<void> heldBytes;
};

ExchangeResult RunExchange(const ExchangeRequest& request);

// Header text longer than this ends the exchange: no response is that big.
inline constexpr std::size_t kMaxHeaderBytes = 1u << 20;

}  // namespace yz::net
