// Page requests as the readers make them: the address alone, abandoned when
// the program is shutting down.
#pragma once

#include <memory>
#include <string>

#include "controls/context.h"
#include "net/fetch.h"
#include "net/request_outcome.h"
#include "text/text.h"

namespace yz {

// The portal page that `path` (as read from a page) names, resolved against
// the portal base; empty when the path would lead off the portal's host.
Text PortalPageAddress(const Addresses& addresses, const Text& path);

// `namedIn`: the list whose row named `address`, empty for an address no
// page named (the portal's own pages, the update notice).
Text FetchPageFor(const Context& ctx, const Text& address, const std::string& namedIn = {});
Bytes FetchPageInetFor(const Context& ctx, const Text& address);
// The same; `outcome` tells how it ended. `totalTimeoutMs` above 0: the
// whole exchange ends after it, in place of the request's usual limit.
Bytes FetchPageInetFor(const Context& ctx, const Text& address, net::RequestOutcome& outcome,
                       long totalTimeoutMs = 0);
// The page of a list load, abandoned as soon as a newer load supersedes it;
// over the shared transfers when the context has them. `outcome` tells a
// request that brought no page (outcome.Answered() false) from a page that
// came back empty. The page's origin is recorded for the load's list.
Text FetchListPageFor(const Context& ctx, const Text& address, const ListLoad& load,
                      net::RequestOutcome& outcome);
Text FetchListPageFor(const Context& ctx, const Text& address, const ListLoad& load,
                      const std::string& namedIn = {});
// The origin to judge an address named in `list` from; empty when unknown.
std::string OriginOfList(const Context& ctx, const std::string& list);

// Options of a request made for a program with these addresses: their
// proxy and certificates.
void UseConnection(const Addresses& addresses, FetchPageOptions& options);
void UseConnection(const Addresses& addresses, FetchPageInetOptions& options);

// Shared transfers whose driver runs on the context's workers, so shutdown
// stops and joins it; their requests go through the addresses' proxy and
// trust their certificates. `caFile`: certificates to trust instead of the
// system's.
std::shared_ptr<net::MultiExchange> MakeTransfers(const std::shared_ptr<Workers>& workers,
                                                  const Addresses& addresses);
std::shared_ptr<net::MultiExchange> MakeTransfers(const std::shared_ptr<Workers>& workers,
                                                  const std::string& caFile = {});

}  // namespace yz
