// The settings files both programs read at start-up, least important first:
// $XDG_CONFIG_DIRS/yingzhou/yingzhou.conf (/etc/xdg when unset; the first
// folder counts most), then the user's $XDG_CONFIG_HOME/yingzhou/yingzhou.conf
// (~/.config/yingzhou/yingzhou.conf when XDG_CONFIG_HOME is unset or not
// absolute), or in its place the file --config names. Plain "key = value"
// lines; a '#' at the start of a line or after a blank starts a comment. The
// keys are the settings-file keys of core/option_table.h; nothing else is
// read and nothing is ever written. No file can stop a program: whatever
// cannot be used gives a warning and is left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/context.h"

namespace yz {

// The user's file from the two variables (either may be null); empty when
// neither gives a folder.
std::string SettingsFilePath(const char* xdgConfigHome, const char* home);

// The system's files from XDG_CONFIG_DIRS (may be null), in the order they
// are read: the least important first.
std::vector<std::string> SystemSettingsFilePaths(const char* xdgConfigDirs);

// Where warnings go, each as soon as it is found.
using WarningSink = std::function<void(const std::string& warning)>;

// A file gives at most this many warnings, then one line "PATH: N more
// warnings left out".
inline constexpr int kMaxWarningsPerFile = 100;

// Applies the settings of `text`, read from `path`, to `addresses`. Each
// entry that cannot be used (no '=', unknown key, a value the key cannot
// take) is skipped and adds one line "PATH:LINE: problem" to the returned
// list (kMaxWarningsPerFile at most, then the line saying how many more),
// control bytes shown as \xHH.
std::vector<std::string> ApplySettingsText(std::string_view text, const std::string& path, Addresses& addresses);

// Reads the file at `path` and applies it. A missing file is normal and
// changes nothing, unless `mustExist`; a file that cannot be read, or is no
// regular file, adds one line "PATH: problem".
std::vector<std::string> ApplySettingsFile(const std::string& path, Addresses& addresses, bool mustExist = false);

// The compiled-in addresses, then the system's files over them, then the
// user's file or `configFile` when it is given. A file named more than once
// (the same device and inode, or the same path once normalised when it cannot
// be looked at) is read once, at its most important place. Each file's
// problems go to `warn` as soon as that file is read.
Addresses AddressesWithSettings(const WarningSink& warn, const std::string& configFile = {});

}  // namespace yz
