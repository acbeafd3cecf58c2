// The options of core/option_table.h applied to the addresses a program
// runs with. They come from the command line (--portal BASE or
// --portal=BASE, read by each front end's own parser) or from the settings
// files (core/settings_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/context.h"
#include "core/option_table.h"

namespace yz {

// Sets what `option` names to `value` (UTF-8). Returns false with `error`
// set ("NAME: problem") for a value it cannot take: an address that is not
// http:// or https://, a proxy curl would not read, an empty file name, a
// control character anywhere; `addresses` is then unchanged. --config is
// not applied here (settings_file.h reads it).
bool ApplyOption(const OptionSpec& option, const std::string& value, Addresses& addresses, std::string& error);

// The same for a key of the settings file: an unknown key, or one that only
// the command line takes, is an error too.
bool ApplyAddress(std::string_view key, const std::string& value, Addresses& addresses, std::string& error);

// One option as a front end read it from its command line.
struct AddressOption {
  std::string key;    // the option's name in the table: "portal", "proxy", "config", ...
  std::string value;  // UTF-8
  bool operator==(const AddressOption&) const = default;
};

// Applies the options in order (a --config among them is left out).
// Returns false with `error` set ("--NAME: ...") at the first unknown key or
// bad value.
bool ApplyAddressOptions(const std::vector<AddressOption>& options, Addresses& addresses,
                         std::string& error);

// Shows the control bytes of `s` as \xHH, for a message or a terminal: C0,
// DEL and the C1 controls of UTF-8 (both their bytes).
std::string Printable(std::string_view s);

}  // namespace yz
