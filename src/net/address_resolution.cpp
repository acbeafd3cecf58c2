#include "net/address_resolution.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "net/parsed_url.h"
#include "net/request_address.h"

namespace yz::net {
namespace {

// The parts that say where a request goes.
struct Origin {
  std::optional<std::string> scheme, host, port, user, password, zone;
  bool operator==(const Origin&) const = default;
};

Origin OriginOf(const ParsedUrl& u) {
  auto lower = [](std::optional<std::string> s) { return s ? std::optional(Lower(*s)) : s; };
  return {lower(u.Get(CURLUPART_SCHEME)), lower(u.Get(CURLUPART_HOST)),
          u.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT), u.Get(CURLUPART_USER),
          u.Get(CURLUPART_PASSWORD), u.Get(CURLUPART_ZONEID)};
}

// Percent signs, blanks, control characters and bytes of two-byte
// characters as %XX, so that the URL parser neither rejects nor rewrites
// them; every '%' in the parser's answer then stems from here.
std::string Shield(const Text& text) { return PercentEncodeUnsafeBytes(text, true); }

// The base's scheme and authority, as the parser gives them back.
std::optional<Text> OriginText(const Text& base) {
  ParsedUrl u(EncodeHost(base), CURLU_PATH_AS_IS);
  if (!u.Set(CURLUPART_PATH, "") || !u.Set(CURLUPART_QUERY, nullptr) || !u.Set(CURLUPART_FRAGMENT, nullptr))
    return std::nullopt;
  std::string origin = u.Url();
  if (!origin.empty() && origin.back() == '/') origin.pop_back();
  if (origin.empty()) return std::nullopt;
  // A host beyond ASCII comes back as UTF-8; the program's text is GBK.
  return EncodeHost(base) == base ? origin : Utf8ToText(origin);
}

}  // namespace

std::optional<Text> ResolveOnBase(const Text& base, const Text& reference) {
  if (reference.empty()) return base;
  ParsedUrl u(EncodeHost(base), 0);
  if (!u.Ok()) return std::nullopt;
  const Origin origin = OriginOf(u);
  const std::optional<Text> originText = OriginText(base);
  if (!originText || !u.Set(CURLUPART_URL, Shield(reference).c_str(), CURLU_PATH_AS_IS)) return std::nullopt;
  if (OriginOf(u) != origin) return std::nullopt;

  Text resolved = *originText + PercentDecode(u.Get(CURLUPART_PATH).value_or("/"));
  if (auto query = u.Get(CURLUPART_QUERY)) resolved += "?" + PercentDecode(*query);
  if (auto fragment = u.Get(CURLUPART_FRAGMENT)) resolved += "#" + PercentDecode(*fragment);
  return resolved;
}

}  // namespace yz::net
