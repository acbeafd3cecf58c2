// The four address settings shared by the window program and the CLI:
// portal BASE, search-host BASE, notice URL and lines BASE (the host of all
// four play lines, for a local demo). They come from the command line
// (--portal BASE or --portal=BASE, read by each front end's own parser) or
// from the settings file (core/settings_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/context.h"

namespace yz {

// Sets the address named `key` ("portal", "search-host", "notice" or "lines")
// to `value` (UTF-8). Returns false with `error` set for an unknown key or a
// value that is not an http:// or https:// address; `addresses` is then
// unchanged.
bool ApplyAddress(std::string_view key, const std::string& value, Addresses& addresses, std::string& error);

// One address option as a front end read it from its command line.
struct AddressOption {
  std::string key;    // "portal", "search-host", "notice" or "lines"
  std::string value;  // UTF-8
  bool operator==(const AddressOption&) const = default;
};

// Applies the options in order. Returns false with `error` set
// ("--KEY: ...") at the first unknown key or bad value.
bool ApplyAddressOptions(const std::vector<AddressOption>& options, Addresses& addresses,
                         std::string& error);

}  // namespace yz
