#include "core/address_options.h"

#include <array>

namespace yz {
namespace {

constexpr std::array<std::string_view, 4> kKeys = {"portal", "search-host", "notice", "lines"};

bool IsHttpAddress(const std::string& s) {
  return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 8 && s.back() == '/') s.pop_back();
  return s;
}

bool IsKey(std::string_view key) {
  for (std::string_view k : kKeys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

bool ApplyAddress(std::string_view key, const std::string& value, Addresses& addresses, std::string& error) {
  if (!IsKey(key)) {
    error = "unknown setting '" + std::string(key) + "'";
    return false;
  }
  if (!IsHttpAddress(value)) {
    error = std::string(key) + ": the address must start with http:// or https://";
    return false;
  }
  if (key == "notice") {
    addresses.notice = Utf8ToText(value);
    return true;
  }
  const Text base = Utf8ToText(WithoutTrailingSlash(value));
  if (key == "portal") {
    addresses.portalBase = base;
  } else if (key == "search-host") {
    addresses.searchHost = base;
  } else {
    addresses.lineDefault = addresses.line1 = addresses.line2 = addresses.line3 = base;
  }
  return true;
}

bool ApplyAddressOptions(const std::vector<AddressOption>& options, Addresses& addresses,
                         std::string& error) {
  for (const AddressOption& o : options) {
    if (!ApplyAddress(o.key, o.value, addresses, error)) {
      error = "--" + error;
      return false;
    }
  }
  return true;
}

}  // namespace yz
