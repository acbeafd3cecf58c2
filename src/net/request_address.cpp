#include "net/request_address.h"

#include "net/parsed_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace yz::net {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// True when curl's own parser takes the address (host, port, characters).
bool ClientAccepts(const std::string& url) {
  const ParsedUrl u(url, 0);
  return !u.Get(CURLUPART_HOST).value_or(std::string()).empty();
}

bool IsUnsafe(unsigned char b) { return b <= 0x20 || b >= 0x7F; }

// Port digits after a host; 0 when they are missing or out of range.
int ParsePort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return 0;
  int port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

bool NamesOtherSchemeLower(std::string_view lower) {
  std::size_t colon = lower.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (lower[0] < 'a' || lower[0] > 'z') return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = lower[i];
    bool schemeChar = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!schemeChar) return false;
  }
  std::string_view scheme = lower.substr(0, colon);
  if (scheme == "http" || scheme == "https") return false;
  std::size_t end = lower.find_first_of("/?#", colon + 1);
  std::string_view after = lower.substr(colon + 1, end == std::string_view::npos ? end : end - colon - 1);
  bool portDigits = !after.empty() && std::all_of(after.begin(), after.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return !portDigits;
}

}  // namespace

bool IsProxyAddress(const std::string& proxy) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  if (!u) return false;
  const unsigned flags = CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME;
  if (curl_url_set(u.get(), CURLUPART_URL, proxy.c_str(), flags) != CURLUE_OK) return false;
  auto part = [&](CURLUPart which) {
    char* value = nullptr;
    std::string out;
    if (curl_url_get(u.get(), which, &value, 0) == CURLUE_OK && value) out = value;
    curl_free(value);
    return out;
  };
  const std::string scheme = Lower(part(CURLUPART_SCHEME));
  const bool known = scheme == "http" || scheme == "https" || scheme == "socks4" || scheme == "socks4a" ||
                     scheme == "socks5" || scheme == "socks5h";
  return known && !part(CURLUPART_HOST).empty();
}

bool NamesOtherScheme(const Text& address) { return NamesOtherSchemeLower(Lower(address)); }

std::string EncodeHost(const Text& host) {
  bool ascii = std::all_of(host.begin(), host.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? host : TextToUtf8(host);
}

std::string PercentEncode(std::string_view bytes, bool (*encoded)(unsigned char)) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i;
    while (end < bytes.size() && encoded(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end == i) {
      out += bytes[i++];
      continue;
    }
    // A run curl encodes whole: none of its bytes is one curl leaves as is.
    char* escaped = curl_easy_escape(nullptr, bytes.data() + i, static_cast<int>(end - i));
    if (escaped) out += escaped;
    curl_free(escaped);
    i = end;
  }
  return out;
}

std::string EscapeUrlComponent(std::string_view bytes) {
  return PercentEncode(bytes, [](unsigned char b) {
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    return !unreserved;
  });
}

std::string PercentEncodeUnsafeBytes(std::string_view bytes, bool percentSigns) {
  return percentSigns ? PercentEncode(bytes, [](unsigned char b) { return IsUnsafe(b) || b == '%'; })
                      : PercentEncode(bytes, IsUnsafe);
}

std::string PercentDecode(std::string_view bytes) {
  if (bytes.empty()) return {};
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, bytes.data(), static_cast<int>(bytes.size()), &length);
  std::string out = decoded ? std::string(decoded, static_cast<std::size_t>(length)) : std::string(bytes);
  curl_free(decoded);
  return out;
}

std::string EncodeForRequest(const Text& address) {
  return PercentEncodeUnsafeBytes(EncodeHost(address));
}

std::optional<std::string> PageRequestUrl(const Text& address) {
  // UTF-8, and what curl's parser refuses (blanks, control bytes, non-ASCII)
  // as %XX; a host so written comes back as its UTF-8 text.
  const std::string shielded = EncodeForRequest(address);
  ParsedUrl u(shielded, CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME);
  const std::string scheme = u.Get(CURLUPART_SCHEME).value_or(std::string());
  if (scheme != "http" && scheme != "https") return std::nullopt;
  // Only "scheme://host" as written: curl also takes "http:/host".
  if (Lower(std::string_view(shielded).substr(0, scheme.size() + 3)) != scheme + "://") return std::nullopt;
  if (u.Get(CURLUPART_HOST).value_or(std::string()).empty()) return std::nullopt;
  // Nothing between "//" and the path ("http:///x"): curl would take the path for a host.
  const std::size_t afterHost = shielded.find_first_of("/?#", scheme.size() + 3);
  if (afterHost == scheme.size() + 3) return std::nullopt;
  // An address without a path asks for "/" and leaves out what follows its host.
  const bool hasPath = afterHost != std::string::npos && shielded[afterHost] == '/';
  if (!hasPath && (!u.Set(CURLUPART_QUERY, nullptr) || !u.Set(CURLUPART_FRAGMENT, nullptr))) return std::nullopt;
  std::string url = u.Url();
  if (url.empty()) return std::nullopt;
  // curl drops an empty query; the request keeps its '?' as written.
  const std::string_view written = std::string_view(shielded).substr(0, shielded.find('#'));
  if (hasPath && written.ends_with('?') && url.find('?') == std::string::npos)
    url.insert(std::min(url.find('#'), url.size()), "?");
  return url;
}

InetAddress SplitInetAddress(const Text& address) {
  InetAddress a;
  std::string lower = Lower(address);
  a.https = StartsWith(lower, "https://");
  // Where the host starts, in the caller's address (same length in lower case).
  std::size_t hostStart = 0;
  if (a.https) hostStart = 8;
  else if (StartsWith(lower, "http://")) hostStart = 7;

  // The host part runs to the path, or to a query or fragment right after it.
  std::size_t hostEnd = lower.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = lower.size();
  std::string hostPart = lower.substr(hostStart, hostEnd - hostStart);

  std::string portDigits;
  if (StartsWith(hostPart, "[")) {  // a bracketed IPv6 literal keeps its colons
    auto close = hostPart.find(']');
    a.host = hostPart.substr(0, close == std::string::npos ? hostPart.size() : close + 1);
    if (close != std::string::npos && hostPart.compare(close + 1, 1, ":") == 0)
      portDigits = hostPart.substr(close + 2);
  } else {
    auto colon = hostPart.find(':');
    a.host = hostPart.substr(0, colon);
    if (colon != std::string::npos) portDigits = hostPart.substr(hostPart.rfind(':') + 1);
  }
  a.port = ParsePort(portDigits);
  if (a.port == 0) a.port = StartsWith(lower, "https") ? 443 : 80;

  a.object = hostEnd < address.size() && address[hostEnd] == '/' ? address.substr(hostEnd) : "/";
  a.otherScheme = NamesOtherSchemeLower(lower);
  if (a.host.empty() || a.otherScheme) return a;
  std::string url = (a.https ? "https://" : "http://") + EncodeHost(a.host) + ":" + std::to_string(a.port) +
                    EncodeForRequest(a.object);
  if (ClientAccepts(url)) a.url = std::move(url);
  return a;
}

}  // namespace yz::net
