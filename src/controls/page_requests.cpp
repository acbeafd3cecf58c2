/*
 * Builds each page request's options from a Context: the proxy and certificates, the workers' stop
 * flag, and, for list loads, a check that the load is still current. RequestPage does this for
 * text pages. It records an answered page's origin for the load's list and logs every outcome in
 * the context's request log. FetchPageInetFor runs over the shared transfers when the context has
 * them, so their connection is reused. MakeTransfers creates those transfers with a driver started
 * on the workers.
 */
#include "controls/page_requests.h"

#include "net/address_resolution.h"
#include "net/fetch.h"
#include "net/inet_request.h"
#include "net/multi_exchange.h"

namespace yz {

Text PortalPageAddress(const Addresses& addresses, const Text& path) {
  // A path that fails to resolve yields empty text, so callers must test for empty before
  // requesting.
  return net::ResolveOnBase(addresses.portalBase, path).value_or(Text{});
}

std::string OriginOfList(const Context& ctx, const std::string& list) {
  // Without an origin store or a list name, the origin is empty, meaning unknown.
  return ctx.pageOrigins && !list.empty() ? ctx.pageOrigins->Of(list) : std::string();
}

namespace {

// The page request of a context, recorded in its request log; a list load's
// page is given up once the load is superseded, and its list's posters follow
// over its connection.
Text RequestPage(const Context& ctx, const Text& address, const ListLoad* load,
                 const std::string& namedIn, net::RequestOutcome& outcome) {
  FetchPageOptions options;
  UseConnection(ctx.addresses, options);
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  if (load) {
    // Compares a copy of the load with the ui's current one, so the fetch can give up the page
    // once a newer load begins.
    options.stillWanted = [ui = ctx.ui, load = *load] { return ui->IsCurrent(load); };
    options.shared = ctx.transfers;
    options.opensAhead = true;
  }
  // The FetchListPageFor overload taking an outcome passes an empty namedIn, so its origin is
  // always empty.
  options.namedFrom = OriginOfList(ctx, namedIn);
  options.originCountsAsPublic = ctx.pagesCountAsPublic;
  Text page = FetchPage(address, options);
  outcome = options.outcome;
  // Only an answered request records an origin, so a failed one leaves the list's earlier origin
  // in place.
  if (load && ctx.pageOrigins && outcome.Answered()) ctx.pageOrigins->Record(*load, options.origin);
  if (ctx.requests) ctx.requests->Record(address, outcome);
  return page;
}

}  // namespace

Text FetchPageFor(const Context& ctx, const Text& address, const std::string& namedIn) {
  net::RequestOutcome outcome;
  // The outcome is logged but not returned to the caller.
  return RequestPage(ctx, address, nullptr, namedIn, outcome);
}

Text FetchListPageFor(const Context& ctx, const Text& address, const ListLoad& load,
                      net::RequestOutcome& outcome) {
  return RequestPage(ctx, address, &load, {}, outcome);
}

Text FetchListPageFor(const Context& ctx, const Text& address, const ListLoad& load,
                      const std::string& namedIn) {
  net::RequestOutcome outcome;
  return RequestPage(ctx, address, &load, namedIn, outcome);
}

Bytes FetchPageInetFor(const Context& ctx, const Text& address) {
  net::RequestOutcome outcome;
  // Passes the default timeout of 0, which keeps the request's usual limit.
  return FetchPageInetFor(ctx, address, outcome);
}

Bytes FetchPageInetFor(const Context& ctx, const Text& address, net::RequestOutcome& outcome,
                       long totalTimeoutMs) {
  FetchPageInetOptions options;
  UseConnection(ctx.addresses, options);
  options.totalTimeoutMs = totalTimeoutMs;
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  // Over the shared transfers, so that its connection stays for the pages
  // after it (the start-up update check's, for the first search).
  Bytes body;
  // With transfers, a request that InetRequest cannot build leaves the body empty, though its
  // outcome is still logged.
  if (!ctx.transfers) {
    body = FetchPageInet(address, options);
  } else if (std::optional<net::ExchangeRequest> r = net::InetRequest(address, options)) {
    body = net::InetResponse(ctx.transfers->Run(std::move(*r)), options);
  }
  if (ctx.requests) ctx.requests->Record(address, options.outcome);
  outcome = options.outcome;
  return body;
}

void UseConnection(const Addresses& addresses, FetchPageOptions& options) {
  options.proxy = addresses.proxy;
  options.caFile = addresses.caFile;
  options.caDir = addresses.caDir;
}

void UseConnection(const Addresses& addresses, FetchPageInetOptions& options) {
  options.proxy = addresses.proxy;
  options.caFile = addresses.caFile;
  options.caDir = addresses.caDir;
}

std::shared_ptr<net::MultiExchange> MakeTransfers(const std::shared_ptr<Workers>& workers,
                                                  const std::string& caFile) {
  Addresses addresses;
  // Only the certificate file is set; proxy and caDir keep their defaults.
  addresses.caFile = caFile;
  return MakeTransfers(workers, addresses);
}

std::shared_ptr<net::MultiExchange> MakeTransfers(const std::shared_ptr<Workers>& workers,
                                                  const Addresses& addresses) {
  net::MultiExchange::Settings settings;
  settings.proxy = addresses.proxy;
  settings.caFile = addresses.caFile;
  settings.caDir = addresses.caDir;
  // A weak reference: the driver's thread must never hold the last one to
  // the workers that join it.
  std::weak_ptr<Workers> weak = workers;
  return net::MultiExchange::Create(
      [weak](std::function<void()> work) {
        // Once the workers are gone, the lock fails and the work is refused rather than started.
        auto w = weak.lock();
        return w && w->Start(std::move(work));
      },
      &workers->StopFlag(),
      std::move(settings));
}

}  // namespace yz
