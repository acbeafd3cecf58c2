#include "net/address_resolution.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "net/request_address.h"

namespace yz::net {
namespace {

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

Url NewUrl() { return Url(curl_url(), &curl_url_cleanup); }

// One part of a parsed address; nullopt when the address has none.
std::optional<std::string> Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(u, part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

// The parts that say where a request goes.
struct Origin {
  std::optional<std::string> scheme, host, port, user, password, zone;
  bool operator==(const Origin&) const = default;
};

Origin OriginOf(CURLU* u) {
  auto lower = [](std::optional<std::string> s) { return s ? std::optional(Lower(*s)) : s; };
  return {lower(Part(u, CURLUPART_SCHEME)), lower(Part(u, CURLUPART_HOST)),
          Part(u, CURLUPART_PORT, CURLU_DEFAULT_PORT), Part(u, CURLUPART_USER),
          Part(u, CURLUPART_PASSWORD), Part(u, CURLUPART_ZONEID)};
}

// Percent signs, blanks, control characters and bytes of two-byte
// characters as %XX, so that the URL parser neither rejects nor rewrites
// them; every '%' in the parser's answer then stems from here.
std::string Shield(const Text& text) { return PercentEncodeUnsafeBytes(text, true); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Shield.
Text Unshield(std::string_view s) {
  Text out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The base up to the end of its authority, as written.
Text OriginText(const Text& base) {
  std::size_t sep = base.find("://");
  if (sep == Text::npos) return base;
  std::size_t end = base.find_first_of("/?#", sep + 3);
  return end == Text::npos ? base : base.substr(0, end);
}

}  // namespace

std::optional<Text> ResolveOnBase(const Text& base, const Text& reference) {
  if (reference.empty()) return base;
  Url u = NewUrl();
  if (!u || curl_url_set(u.get(), CURLUPART_URL, EncodeHost(base).c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  const Origin origin = OriginOf(u.get());
  if (curl_url_set(u.get(), CURLUPART_URL, Shield(reference).c_str(), CURLU_PATH_AS_IS) != CURLUE_OK)
    return std::nullopt;
  if (OriginOf(u.get()) != origin) return std::nullopt;

  Text resolved = OriginText(base) + Unshield(Part(u.get(), CURLUPART_PATH).value_or("/"));
  if (auto query = Part(u.get(), CURLUPART_QUERY)) resolved += "?" + Unshield(*query);
  if (auto fragment = Part(u.get(), CURLUPART_FRAGMENT)) resolved += "#" + Unshield(*fragment);
  return resolved;
}

}  // namespace yz::net
