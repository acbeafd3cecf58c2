// The command line of yingzhou-cli: options anywhere before "--", as
// "--name value" or "--name=value", and the words of the command.
//
// A small parser of our own rather than getopt_long: glibc's getopt keeps its
// position in globals, prints its own messages, and would take a search title
// such as "-x" for an option without telling which words it moved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/address_options.h"

namespace yz::cli {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool json = false;
  // Address options in the order given.
  std::vector<AddressOption> addressOptions;
  std::vector<std::string> words;  // the command and its arguments
};

// Returns false with `error` set for an unknown option or a missing value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// The options: those of core/option_table.h, then the CLI's own flags.
struct OptionInfo {
  std::string name;             // "--portal"
  std::string_view value;       // "BASE", or empty for a flag
  std::string_view help;
};
const std::vector<OptionInfo>& Options();

}  // namespace yz::cli
