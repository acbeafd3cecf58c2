/*
 * Holds the single table of options shared by the command lines and the settings file, with
 * lookups by name and by key.
 */
#include "core/option_table.h"

#include <algorithm>
#include <array>

namespace yz {
namespace {

// One entry per `OptionKey` value, seven in all; only `config` has `inSettingsFile` false.
constexpr std::array<OptionSpec, 7> kOptions = {{
    {OptionKey::Portal, "portal", "BASE",
     "the portal's base address (scheme + host [+ port], no trailing slash)", true},
    {OptionKey::SearchHost, "search-host", "BASE", "the host that answers searches", true},
    {OptionKey::Notice, "notice", "URL", "the page that announces new versions", true},
    {OptionKey::Lines, "lines", "BASE", "the host of all four play lines (a local demo)", true},
    {OptionKey::Proxy, "proxy", "URL",
     "the proxy of every request ([SCHEME://]HOST[:PORT]; empty: none, whatever the environment says)",
     true},
    {OptionKey::CaFile, "ca-file", "FILE", "the certificates to trust instead of the system's (PEM)", true},
    {OptionKey::Config, "config", "FILE",
     "read this settings file instead of $XDG_CONFIG_HOME/yingzhou/yingzhou.conf", false},
}};

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

const OptionSpec* FindOption(std::string_view name) {
  // Exact match against the name without dashes; null when no entry has it.
  auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionSpec& o) { return o.name == name; });
  return it == kOptions.end() ? nullptr : &*it;
}

const OptionSpec& OptionOf(OptionKey key) {
  // Dereferences without an end check, relying on each `OptionKey` having an entry in `kOptions`.
  return *std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionSpec& o) { return o.key == key; });
}

}  // namespace yz
