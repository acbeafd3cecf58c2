// The requests' proxy in the web engine's terms: the engine's own defaults
// differ from libcurl's (port 80 for an http proxy, loopback addresses
// passed by), so a proxy must be spelled out for it.
#include "play/engine_proxy.h"

#include <gtest/gtest.h>

namespace yz {
namespace {

TEST(EngineProxy, SwitchesNameTheProxyAsTheRequestsUseIt) {
  const std::string kAll = "--proxy-bypass-list=<-loopback>";
  const struct {
    std::optional<std::string> proxy;
    std::vector<std::string> switches;
  } cases[] = {
      {std::nullopt, {}},
      {"", {"--no-proxy-server"}},
      {"http://127.0.0.1:3128", {"--proxy-server=http://127.0.0.1:3128", kAll}},
      {"127.0.0.1", {"--proxy-server=http://127.0.0.1:1080", kAll}},
      {"proxy.test:8080", {"--proxy-server=http://proxy.test:8080", kAll}},
      {"HTTPS://proxy.test", {"--proxy-server=https://proxy.test:443", kAll}},
      {"socks5h://[::1]:9050", {"--proxy-server=socks5://[::1]:9050", kAll}},
      {"socks4a://proxy.test", {"--proxy-server=socks4://proxy.test:1080", kAll}},
      {"http://user:secret@proxy.test:8080", {"--proxy-server=http://proxy.test:8080", kAll}},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineProxySwitches(c.proxy), c.switches) << c.proxy.value_or("(none)");
}

}  // namespace
}  // namespace yz
