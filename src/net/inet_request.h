// FetchPageInet in two halves, so that its exchange can also run among many
// at once (posters): the request it sends, and what it hands back.
#pragma once

#include <optional>

#include "net/curl_exchange.h"
#include "net/fetch.h"

namespace yz::net {

// The exchange FetchPageInet runs for `address`; nullopt when the address or
// its header block cannot be sent. Writes the block sent into
// options.extraHeaders (and the body into postBytes) as FetchPageInet does.
std::optional<ExchangeRequest> InetRequest(const Text& address, FetchPageInetOptions& options);

// The body FetchPageInet returns from the exchange's result; fills the
// response fields of `options`.
Bytes InetResponse(ExchangeResult&& result, FetchPageInetOptions& options);

}  // namespace yz::net
