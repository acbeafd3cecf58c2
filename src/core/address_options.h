// The four address settings shared by the window program and the CLI:
// portal BASE, search-host BASE, notice URL and lines BASE (the host of all
// four play lines, for a local demo). They come from the command line
// (--portal BASE or --portal=BASE) or from the settings file
// (core/settings_file.h).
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

// Removes the address options it recognises from `args` (UTF-8), applying
// them to `addresses` in order. Returns false with `error` set on a missing
// or bad value.
bool TakeAddressOptions(std::vector<std::string>& args, Addresses& addresses, std::string& error);

}  // namespace yz
