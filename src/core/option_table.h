// Every option of the two programs that is not about the program itself
// (help, version, output form): the address keys, the connection keys and
// the settings file to read. Both command lines, the settings file and the
// help texts are built from this table; a test checks the manual pages and
// the shell completions against it.
#pragma once

#include <span>
#include <string_view>

namespace yz {

enum class OptionKey { Portal, SearchHost, Notice, Lines, Proxy, CaFile, Config };

struct OptionSpec {
  OptionKey key;
  std::string_view name;       // "--NAME VALUE" on a command line, "NAME = VALUE" in the file
  std::string_view valueName;  // "BASE", "URL", "FILE"
  std::string_view help;       // one line, for both --help texts
  bool inSettingsFile;         // also a key of the settings file
};

std::span<const OptionSpec> OptionTable();

// The entry named `name` (without dashes); null when there is none.
const OptionSpec* FindOption(std::string_view name);

// The entry of `key`; every key has one.
const OptionSpec& OptionOf(OptionKey key);

}  // namespace yz
