// The two page requests over libcurl. Both block the calling thread; any
// number may run at once. Neither throws.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/request_outcome.h"
#include "text/text.h"

namespace yz {
namespace net {
class MultiExchange;
}

// Optional arguments of FetchPage. Fields marked out are written by the call;
// returnedCookies is appended to.
struct FetchPageOptions {
  int method = 0;  // 0 GET, 1 POST, 2 HEAD, 3 PUT; other values GET
  Text postData;
  std::optional<Text> sendCookies;
  Text returnedCookies;  // in/out
  Text extraHeaders;
  Text returnedHeaders;  // out
  bool noRedirect = false;
  Text serverUser, serverPassword;
  // nullopt: the proxy environment, as curl reads it; empty: a direct connection.
  std::optional<Text> proxy;
  Text proxyUser, proxyPassword;
  int timeoutSeconds = 0;  // below 1: 30 s; the whole exchange ends after 4 times that
  Text redirectTarget;     // out
  Text statusText;         // out
  Bytes bodyBytes;         // out
  // Set to abandon the exchange early (shutdown).
  const std::atomic<bool>* cancel = nullptr;
  // Asked while the exchange runs; false abandons it (a list load superseded
  // by a newer one).
  std::function<bool()> stillWanted;
  // Set to run the exchange among these shared transfers, so that its
  // connection (HTTP/2 where offered over TLS) serves the requests that
  // follow it, such as the page's posters. The call still blocks. When they
  // have no connection to spare (an earlier list's posters still loading),
  // the exchange runs alone instead of waiting behind them.
  std::shared_ptr<net::MultiExchange> shared;
  // With `shared`: a list page, whose posters will follow; connections toward
  // its host open while it loads.
  bool opensAhead = false;
  // Out: how the request ended; statusText is made from it.
  net::RequestOutcome outcome;
  // Tests only: a loopback origin is judged as a public one.
  bool originCountsAsPublic = false;
  // Certificates to trust instead of the system's (a bundle, a folder).
  std::string caFile;
  std::string caDir;
  // The origin of the page that named the address (see
  // net::ExchangeRequest::namedFrom); out: this page's origin, for the
  // addresses it names.
  std::string namedFrom;
  std::string origin;  // out
};

struct FetchPageInetOptions {
  int method = 0;  // 0 GET, 1 POST, 2 HEAD; other values GET
  Text postData;
  std::optional<Text> sendCookies;
  Text returnedCookies;  // out
  Text extraHeaders;     // in/out: the block actually sent
  Text returnedHeaders;  // out
  bool noRedirect = false;
  Bytes postBytes;  // in/out
  std::optional<Text> proxy;  // as FetchPageOptions::proxy
  // Above 0: the whole exchange ends after this, in place of the usual 120 s.
  long totalTimeoutMs = 0;
  const std::atomic<bool>* cancel = nullptr;
  // Out: how the request ended.
  net::RequestOutcome outcome;
  // Tests only: a loopback origin is judged as a public one.
  bool originCountsAsPublic = false;
  // Certificates to trust instead of the system's (a bundle, a folder).
  std::string caFile;
  std::string caDir;
  // The origin of the page that named the address (see
  // net::ExchangeRequest::namedFrom); out: this page's origin, for the
  // addresses it names.
  std::string namedFrom;
  std::string origin;  // out
};

// The body as program text (charset of a meta tag honoured); empty on failure.
// options.outcome tells how the request ended. statusText then holds
// "200 OK" (the status line after the protocol) or the outcome's failure
// message: "700 ..." to "712 ..." with empty text; "713 ..." means the body
// ended early (stall, deadline, broken connection, kMaxBodyBytes) and what
// came is still returned. A redirect from outside the local network into it
// is not followed: the redirecting response (status line, headers, no body)
// is the answer.
Text FetchPage(const Text& address);
Text FetchPage(const Text& address, FetchPageOptions& options);

// The raw body bytes; empty on failure.
Bytes FetchPageInet(const Text& address);
Bytes FetchPageInet(const Text& address, FetchPageInetOptions& options);

// Largest body either request keeps; past it the read stops.
inline constexpr std::size_t kMaxBodyBytes = 64u << 20;

}  // namespace yz
