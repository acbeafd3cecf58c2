/*
 * Builds a poster's exchange from the page request that InetRequest forms, then reads its result
 * back through InetResponse. The bytes are kept only when the body stayed under kMaxPosterBytes.
 * FetchPosterFor chains the two steps on the calling thread.
 */
#include "portal/poster_request.h"

#include "controls/page_requests.h"
#include "net/inet_request.h"

namespace yz {

std::optional<net::ExchangeRequest> PosterRequest(const Text& address, FetchPageInetOptions& options,
                                                  std::shared_ptr<net::ByteBudget> budget) {
  std::optional<net::ExchangeRequest> r = net::InetRequest(address, options);
  if (!r) return std::nullopt;
  r->bodyBudget = std::move(budget);
  r->allowHttp2 = true;
  r->maxBodyBytes = kMaxPosterBytes;
  return r;
}

Bytes PosterBytes(net::ExchangeResult&& result, FetchPageInetOptions& options) {
  // The status is read before result is moved. A capped body still passes through InetResponse
  // before its bytes are dropped.
  bool capped = result.outcome.status == net::RequestStatus::BodyCapped;
  Bytes bytes = net::InetResponse(std::move(result), options);
  if (capped) return {};  // a cut picture is no picture
  return bytes;
}

Bytes FetchPosterFor(const Context& ctx, const Text& address, const std::string& namedIn) {
  FetchPageInetOptions options;
  UseConnection(ctx.addresses, options);
  options.namedFrom = OriginOfList(ctx, namedIn);
  // Without workers there is no stop flag, so the request cannot be abandoned.
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  std::optional<net::ExchangeRequest> r = PosterRequest(address, options, ctx.posterBytes);
  if (!r) return {};
  return PosterBytes(net::RunExchange(*r), options);
}

}  // namespace yz
