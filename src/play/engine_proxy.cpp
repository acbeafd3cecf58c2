#include "play/engine_proxy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace yz {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "SCHEME://HOST:PORT" as the engine names it; empty when `proxy` is no
// proxy address.
std::string EngineProxy(const std::string& proxy) {
  // Without a scheme libcurl takes an http proxy.
  const std::string address = proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
  auto part = [&](CURLUPart which) {
    char* value = nullptr;
    std::string out;
    if (curl_url_get(u.get(), which, &value, 0) == CURLUE_OK && value) out = value;
    curl_free(value);
    return out;
  };
  std::string scheme = Lower(part(CURLUPART_SCHEME));
  // The engine resolves names at a SOCKS5 proxy and has no "socks4a".
  if (scheme == "socks5h") scheme = "socks5";
  if (scheme == "socks4a") scheme = "socks4";
  if (scheme != "http" && scheme != "https" && scheme != "socks4" && scheme != "socks5") return {};
  const std::string host = part(CURLUPART_HOST);
  if (host.empty()) return {};
  std::string port = part(CURLUPART_PORT);
  if (port.empty()) port = scheme == "https" ? "443" : "1080";  // the engine's default for http is 80
  return scheme + "://" + host + ":" + port;
}

}  // namespace

std::vector<std::string> EngineProxySwitches(const std::optional<std::string>& proxy) {
  if (!proxy) return {};
  if (proxy->empty()) return {"--no-proxy-server"};
  const std::string engineProxy = EngineProxy(*proxy);
  // The engine passes loopback addresses by its proxy unless told otherwise;
  // the requests do not.
  return {"--proxy-server=" + (engineProxy.empty() ? *proxy : engineProxy), "--proxy-bypass-list=<-loopback>"};
}

}  // namespace yz
