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

bool TakeAddressOptions(std::vector<std::string>& args, Addresses& addresses, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::size_t equals = a.find('=');
    const std::string_view key =
        a.rfind("--", 0) == 0 ? std::string_view(a).substr(2, equals == std::string::npos ? std::string::npos : equals - 2)
                              : std::string_view();
    if (!IsKey(key)) {
      rest.push_back(a);
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = a + " needs an address";
      return false;
    }
    if (!ApplyAddress(key, value, addresses, error)) {
      error = "--" + error;
      return false;
    }
  }
  args.swap(rest);
  return true;
}

}  // namespace yz
