// What --help and --version print.
#pragma once

#include <string>

namespace yz::cli {

std::string HelpText();
std::string VersionText();

}  // namespace yz::cli
