// An address as libcurl's URL API reads it: the one parser of addresses in
// the program.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace yz::net {

class ParsedUrl {
 public:
  // Ok() is false when curl refuses `url` (read with `flags`, CURLU_*).
  ParsedUrl(const std::string& url, unsigned flags);

  bool Ok() const { return ok_; }
  // One part; nullopt when the address has none.
  std::optional<std::string> Get(CURLUPart part, unsigned flags = 0) const;
  // Sets or (value null) clears one part; false when curl refuses it.
  bool Set(CURLUPart part, const char* value, unsigned flags = 0);
  // The whole address, empty when curl cannot give it.
  std::string Url() const { return Get(CURLUPART_URL).value_or(std::string()); }

 private:
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url_;
  bool ok_ = false;
};

}  // namespace yz::net
