#include "controls/page_requests.h"

#include "net/address_resolution.h"
#include "net/fetch.h"

namespace yz {

Text PortalPageAddress(const Addresses& addresses, const Text& path) {
  return net::ResolveOnBase(addresses.portalBase, path).value_or(Text{});
}

Text FetchPageFor(const Context& ctx, const Text& address) {
  FetchPageOptions options;
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  return FetchPage(address, options);
}

Text FetchPageFor(const Context& ctx, const Text& address, net::RequestOutcome& outcome) {
  FetchPageOptions options;
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  Text page = FetchPage(address, options);
  outcome = options.outcome;
  return page;
}

Bytes FetchPageInetFor(const Context& ctx, const Text& address) {
  FetchPageInetOptions options;
  if (ctx.workers) options.cancel = &ctx.workers->StopFlag();
  return FetchPageInet(address, options);
}

}  // namespace yz
