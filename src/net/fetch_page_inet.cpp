// FetchPageInet: the lean request for pictures and plain resources. It hands
// back the raw body and tells how the request ended only through the
// outcome; every call stands alone (no cookie store, no cache).
#include "net/curl_exchange.h"
#include "net/fetch.h"
#include "net/header_block.h"
#include "net/inet_request.h"
#include "net/request_address.h"

namespace yz {
namespace {

// Neither time-out is the caller's to choose; a silent server still lets go.
constexpr long kTimeoutMs = 30000;
// However slowly a server trickles, the exchange ends after this, unless the
// caller asks for less.
constexpr long kTotalTimeoutMs = 4 * kTimeoutMs;

net::Method MethodOf(int method) {
  switch (method) {
    case 1: return net::Method::Post;
    case 2: return net::Method::Head;
    default: return net::Method::Get;
  }
}

}  // namespace

Bytes FetchPageInet(const Text& address) {
  FetchPageInetOptions options;
  return FetchPageInet(address, options);
}

Bytes FetchPageInet(const Text& address, FetchPageInetOptions& o) {
  std::optional<net::ExchangeRequest> r = net::InetRequest(address, o);
  if (!r) return {};
  return net::InetResponse(net::RunExchange(*r), o);
}

namespace net {

std::optional<ExchangeRequest> InetRequest(const Text& address, FetchPageInetOptions& o) {
  InetAddress target = SplitInetAddress(address);
  if (target.url.empty()) {
    o.outcome = NotRequested(target.otherScheme ? RequestStatus::RefusedScheme
                                                : RequestStatus::BadAddress);
    return std::nullopt;
  }
  Text agent = InetUserAgent(o.extraHeaders);
  o.extraHeaders = InetHeaderBlock(o.extraHeaders, address, o.sendCookies);
  auto lines = InetHeaderLines(o.extraHeaders);
  if (!lines) {
    o.outcome = NotRequested(RequestStatus::SetupFailed, SetupStep::Headers);
    return std::nullopt;
  }

  ExchangeRequest r;
  r.url = target.url;
  r.method = MethodOf(o.method);
  if (r.method != Method::Get && o.postBytes.empty()) o.postBytes = o.postData;
  // HEAD asks for no body in return and sends none either.
  if (r.method == Method::Post) r.body = o.postBytes;
  r.headerLines = std::move(*lines);
  r.userAgent = agent;
  r.proxy = o.proxy;
  r.followRedirects = !o.noRedirect;
  r.connectTimeoutMs = kTimeoutMs;
  r.idleTimeoutMs = kTimeoutMs;
  r.totalTimeoutMs = o.totalTimeoutMs > 0 ? o.totalTimeoutMs : kTotalTimeoutMs;
  r.cancel = o.cancel;
  r.originCountsAsPublic = o.originCountsAsPublic;
  r.caFile = o.caFile;
  r.caDir = o.caDir;
  r.namedFrom = o.namedFrom;
  return r;
}

Bytes InetResponse(ExchangeResult&& x, FetchPageInetOptions& o) {
  o.outcome = x.outcome;
  o.origin = std::move(x.origin);
  o.returnedHeaders = x.outcome.Answered() ? NormaliseCookieNames(x.headerBlock) : Text{};
  o.returnedCookies = CookiesOf(o.returnedHeaders);
  return std::move(x.body);
}

}  // namespace net
}  // namespace yz
