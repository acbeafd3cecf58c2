// FetchPage: a browser-like GET (or POST, HEAD, PUT) whose body comes back as
// program text. How the request ended is told by the outcome; statusText is
// made from it.
#include "net/curl_exchange.h"
#include "net/fetch.h"
#include "net/header_block.h"
#include "net/multi_exchange.h"
#include "net/page_text.h"
#include "net/request_address.h"

namespace yz {
namespace {

net::Method MethodOf(int method) {
  switch (method) {
    case 1: return net::Method::Post;
    case 2: return net::Method::Head;
    case 3: return net::Method::Put;
    default: return net::Method::Get;
  }
}

// Ends a request that brought no page: empty text, the outcome and its message.
Text Failed(FetchPageOptions& o, const net::RequestOutcome& outcome) {
  o.outcome = outcome;
  o.statusText = net::FailureMessage(outcome);
  return {};
}

// Login details count only when both halves are given.
std::optional<net::Credentials> Login(const Text& user, const Text& password) {
  if (user.empty() || password.empty()) return std::nullopt;
  return net::Credentials{user, password};
}

}  // namespace

Text FetchPage(const Text& address) {
  FetchPageOptions options;
  return FetchPage(address, options);
}

Text FetchPage(const Text& address, FetchPageOptions& o) {
  auto url = net::PageRequestUrl(address);
  if (!url) {
    return Failed(o, net::NotRequested(net::NamesOtherScheme(address) ? net::RequestStatus::RefusedScheme
                                                                      : net::RequestStatus::BadAddress));
  }
  auto lines = net::PageHeaderLines(net::PageHeaderBlock(o.extraHeaders, o.sendCookies));
  if (!lines) return Failed(o, net::NotRequested(net::RequestStatus::SetupFailed, net::SetupStep::Headers));

  net::ExchangeRequest r;
  r.url = *url;
  r.method = MethodOf(o.method);
  // The body goes out with every method but HEAD; GET carries one only when given.
  if (r.method == net::Method::Post || r.method == net::Method::Put || !o.postData.empty())
    r.body = o.postData;
  r.headerLines = std::move(*lines);
  r.proxy = o.proxy;
  r.serverLogin = Login(o.serverUser, o.serverPassword);
  r.proxyLogin = Login(o.proxyUser, o.proxyPassword);
  r.followRedirects = !o.noRedirect;
  long timeoutMs = o.timeoutSeconds >= 1 ? o.timeoutSeconds * 1000L : 30000L;
  r.connectTimeoutMs = timeoutMs;
  r.idleTimeoutMs = timeoutMs;
  // Resolve, connect, send and receive each have the time-out: their sum
  // bounds the exchange, however slowly the server trickles.
  r.totalTimeoutMs = 4 * timeoutMs;
  r.cancel = o.cancel;
  r.stillWanted = o.stillWanted;
  r.originCountsAsPublic = o.originCountsAsPublic;
  r.caFile = o.caFile;
  r.caDir = o.caDir;
  r.namedFrom = o.namedFrom;

  net::ExchangeResult x;
  if (o.shared && o.shared->HasRoom()) {
    r.allowHttp2 = true;
    r.opensAhead = o.opensAhead;
    x = o.shared->Run(std::move(r));
  } else {
    x = net::RunExchange(r);
  }
  if (!x.outcome.Answered()) return Failed(o, x.outcome);

  o.outcome = x.outcome;
  o.origin = std::move(x.origin);
  o.returnedHeaders = net::NormaliseCookieNames(x.headerBlock);
  // A body cut short stays reported as such, whatever the status line said.
  o.statusText = o.outcome.Ok() ? net::StatusText(o.returnedHeaders) : net::FailureMessage(o.outcome);
  net::AppendCookies(o.returnedCookies, net::CookiesOf(o.returnedHeaders));
  o.redirectTarget = net::LocationOf(o.returnedHeaders).value_or(Text{});
  o.bodyBytes = std::move(x.body);
  return net::PageText(o.bodyBytes);
}

}  // namespace yz
