// A poster's request: the same request FetchPageInet sends, allowed to go
// over HTTP/2, with a body cap of its own far below the page cap.
#pragma once

#include <cstddef>
#include <optional>

#include "net/curl_exchange.h"
#include "net/fetch.h"
#include "controls/context.h"

namespace yz {

// A 90 x 120 poster is a few kilobytes; a bigger detail picture still far
// below this. A body over it gives no picture.
inline constexpr std::size_t kMaxPosterBytes = 4u << 20;

// nullopt when the address cannot be requested. The body's bytes come out of
// `budget` as they arrive.
std::optional<net::ExchangeRequest> PosterRequest(const Text& address, FetchPageInetOptions& options,
                                                  std::shared_ptr<net::ByteBudget> budget);
// The poster's bytes from its exchange: empty when the body went over the cap.
Bytes PosterBytes(net::ExchangeResult&& result, FetchPageInetOptions& options);

// One poster on the calling thread, abandoned when the program is ending;
// `namedIn`: the list whose row named it (see FetchPageFor).
Bytes FetchPosterFor(const Context& ctx, const Text& address, const std::string& namedIn = {});

}  // namespace yz
