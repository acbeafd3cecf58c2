// The settings file both programs read at start-up:
// $XDG_CONFIG_HOME/yingzhou/yingzhou.conf (~/.config/yingzhou/yingzhou.conf
// when XDG_CONFIG_HOME is unset or not absolute). Plain "key = value" lines;
// a '#' at the start of a line or after a blank starts a comment. The keys
// are the address settings of core/address_options.h; nothing else is read
// and nothing is ever written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/context.h"

namespace yz {

// The file's path from the two variables (either may be null); empty when
// neither gives a folder.
std::string SettingsFilePath(const char* xdgConfigHome, const char* home);

// Applies the settings of `text`, read from `path`, to `addresses`. Each
// entry that cannot be used (no '=', unknown key, a value that is not an
// http(s) address) is skipped and adds one line "PATH:LINE: problem" to the
// returned list.
std::vector<std::string> ApplySettingsText(std::string_view text, const std::string& path, Addresses& addresses);

// Reads the file at `path` and applies it. A missing file is normal and
// changes nothing; a file that cannot be read adds one line "PATH: problem".
std::vector<std::string> ApplySettingsFile(const std::string& path, Addresses& addresses);

// The addresses a program starts with: the compiled-in ones, then the user's
// settings file over them. Problems go to `warnings`.
Addresses AddressesWithSettings(std::vector<std::string>& warnings);

}  // namespace yz
