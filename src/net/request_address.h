// From a page address as the program holds it (program text) to the address
// the HTTP client requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace yz::net {

// The address as it may travel in a request line: non-ASCII text as UTF-8,
// and blanks, control characters and non-ASCII bytes percent-encoded.
// Everything else, '%' included, stays as written.
std::string EncodeForRequest(const Text& address);
// A host name only changes to UTF-8: percent signs have no place in it.
std::string EncodeHost(const Text& host);
// ASCII letters in lower case, every other byte as it is.
std::string Lower(std::string_view s);
// The program's one percent-encoder, over curl's: the bytes for which
// `encoded` is true as %XX (upper-case digits), the rest as written.
// `encoded` must hold for every byte curl would leave as it is (letters,
// digits, "-._~") that it is to encode.
std::string PercentEncode(std::string_view bytes, bool (*encoded)(unsigned char));
// Everything but letters, digits and "-._~" as %XX: a query value.
std::string EscapeUrlComponent(std::string_view bytes);
// Blanks, control characters and bytes from 0x7F up as %XX; '%' too when
// `percentSigns` is set. Everything else stays as written.
std::string PercentEncodeUnsafeBytes(std::string_view bytes, bool percentSigns = false);
// Every %XX of two hex digits as its byte, the rest as written (curl's decoder).
std::string PercentDecode(std::string_view bytes);

// FetchPage's reading: the scheme must be http or https; an address without
// a path requests "/" and drops what follows the host (query, fragment).
// nullopt when the address cannot be split.
std::optional<std::string> PageRequestUrl(const Text& address);

// True when the address starts with a scheme other than http and https
// ("file:", "javascript:", "data:", "ftp://"): those are never requested. A
// name followed by port digits ("example.com:8080/a") is a host, not a scheme.
bool NamesOtherScheme(const Text& address);

// True when curl takes `proxy` as a proxy: [SCHEME://]HOST[:PORT], the scheme
// one of http, https, socks4, socks4a, socks5, socks5h (http when none).
bool IsProxyAddress(const std::string& proxy);

// FetchPageInet's reading of an address.
struct InetAddress {
  std::string host;    // lower case
  int port = 80;
  std::string object;  // path and query in the caller's letter case, "/" at least
  bool https = false;
  std::string url;     // what is requested; empty when no host could be found
  bool otherScheme = false;  // the address names a scheme other than http(s)
};

// http is assumed without a scheme; the host is taken in lower case; a port
// after the host is used, otherwise 443 for https and 80 for the rest. An
// address naming another scheme (file:, javascript:, data:, ...) gets no url.
InetAddress SplitInetAddress(const Text& address);

}  // namespace yz::net
