/*
 * Wraps one libcurl URL handle: the constructor parses once and records success, and Get and Set
 * do nothing once that parse failed.
 */
#include "net/parsed_url.h"

namespace yz::net {

ParsedUrl::ParsedUrl(const std::string& url, unsigned flags) : url_(curl_url(), &curl_url_cleanup) {
  ok_ = url_ && curl_url_set(url_.get(), CURLUPART_URL, url.c_str(), flags) == CURLUE_OK;
}

std::optional<std::string> ParsedUrl::Get(CURLUPart part, unsigned flags) const {
  if (!ok_) return std::nullopt;
  char* value = nullptr;
  if (curl_url_get(url_.get(), part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  // curl allocates the part, so it is copied before curl_free releases it.
  std::string out(value);
  curl_free(value);
  return out;
}

bool ParsedUrl::Set(CURLUPart part, const char* value, unsigned flags) {
  return ok_ && curl_url_set(url_.get(), part, value, flags) == CURLUE_OK;
}

}  // namespace yz::net
