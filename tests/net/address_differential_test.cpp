// The addresses the program sends, read through libcurl's URL API, are byte
// for byte those the earlier hand-written splitting and encoding sent: the
// earlier code is kept here as the reference.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/address_resolution.h"
#include "net/request_address.h"
#include "text/text.h"

namespace yz::net {
namespace legacy {

using net::EncodeHost;
using net::Lower;

// True when curl's own parser takes the address (host, port, characters).
bool ClientAccepts(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* host = nullptr;
  if (curl_url_get(u.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
  bool hasHost = host && *host;
  curl_free(host);
  return hasHost;
}

std::string PercentEncodeUnsafeBytes(std::string_view bytes, bool percentSigns = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b <= 0x20 || b >= 0x7F || (percentSigns && ch == '%')) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string EncodeForRequest(const Text& address) {
  return PercentEncodeUnsafeBytes(EncodeHost(address));
}

std::optional<std::string> PageRequestUrl(const Text& address) {
  auto sep = address.find("://");
  if (sep == Text::npos) return std::nullopt;
  std::string scheme = Lower(std::string_view(address).substr(0, sep));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = std::string_view(address).substr(sep + 3);
  auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.empty()) return std::nullopt;
  std::string_view object = "/";
  if (authorityEnd != std::string_view::npos && rest[authorityEnd] == '/') {
    object = rest.substr(authorityEnd);
  }
  std::string url = scheme + "://" + EncodeHost(Text(authority)) + EncodeForRequest(Text(object));
  if (!ClientAccepts(url)) return std::nullopt;
  return url;
}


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


std::string PercentEncodeUtf8(const Text& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : TextToUtf8(text)) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace legacy

namespace {

using namespace literals;

// Well-formed addresses as the portal's pages and the settings give them.
const Text kAddresses[] = {
    "http://127.0.0.1:8080",
    "http://127.0.0.1:8080/",
    "http://127.0.0.1:8080/tv/1.html",
    "https://portal.example/dianying/list?cat=all&year=all&area=all&act=all&rank=createtime",
    "http://portal.example/cover/switchsite?site=qq&id=abc&category=2",
    "HTTP://Portal.Example:81/A/b?X=Y#frag",
    "http://portal.example/x?q=%E4%B8%AD&r=%41",
    "http://portal.example/a/../b/./c//d",
    "http://portal.example/x?a=@evil.example&b=//evil.example",
    "http://portal.example/" + "中文/片名?名=值"_gbk,
    "http://portal.example/\x81\x40/\xB0\x5C/x",
    "http://portal.example/with space/and\ttab",
    "http://portal.example/x?",
    "http://portal.example?q=1",
    "http://portal.example#top",
    "http://user:pass@portal.example:8080/p",
    "http://[::1]:8080/v6?x=1",
    "https://img.example.com/upload/" + "海报"_gbk + ".jpg",
    "http://portal.example/%zz/%41",
    // Refused alike: no scheme, another scheme, no host, a port out of range.
    "www.example.com/page",
    "ftp://127.0.0.1/file",
    "http:///path",
    "http://127.0.0.1:99999/",
    "http:/portal.example/x",
};

TEST(AddressDifferential, PageRequestsSendWhatTheyDid) {
  for (const Text& address : kAddresses) {
    EXPECT_EQ(PageRequestUrl(address), legacy::PageRequestUrl(address)) << address;
  }
}

TEST(AddressDifferential, EncodersGiveWhatTheyGave) {
  for (const Text& address : kAddresses) {
    EXPECT_EQ(EncodeForRequest(address), legacy::EncodeForRequest(address)) << address;
    EXPECT_EQ(PercentEncodeUnsafeBytes(address, true), legacy::PercentEncodeUnsafeBytes(address, true)) << address;
  }
  for (const Text& title : {Text("白夜追凶"_gbk), Text("a b&c=d/e?f#g%h+i~j.k-l_m"), Text("\x01\x7F\xFF"), Text()}) {
    EXPECT_EQ(EscapeUrlComponent(TextToUtf8(title)), legacy::PercentEncodeUtf8(title)) << title;
  }
}

TEST(AddressDifferential, ResolvingGivesWhatItGave) {
  const Text bases[] = {"http://127.0.0.1:8080", "http://portal.example/", "https://portal.example:8443/dir/page",
                        "http://[::1]:81"};
  const Text references[] = {"/tv/1.html", "x.html", "?q=1", "/a/../b", "/" + "中文?名=值"_gbk, "/with space",
                             "/x?q=%E4%B8%AD&r=%zz", "@other.example/x", "//other.example/x",
                             "http://other.example/x", "/P?X=1#frag", ""};
  for (const Text& base : bases) {
    for (const Text& reference : references) {
      EXPECT_EQ(ResolveOnBase(base, reference), legacy::ResolveOnBase(base, reference)) << base << " + " << reference;
    }
  }
}

}  // namespace
}  // namespace yz::net
