// The player's web engine takes the requests' proxy as switches of its own.
// No Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace yz {

// The engine's switches for `proxy` as the requests take it: none leaves the
// engine to the proxy environment; "" connects directly; a proxy
// ([SCHEME://]HOST[:PORT]) is used for every address, loopback ones too,
// with libcurl's default ports (1080, 443 for https) and its SOCKS schemes
// in the engine's names.
std::vector<std::string> EngineProxySwitches(const std::optional<std::string>& proxy);

}  // namespace yz
