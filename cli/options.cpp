/*
 * Parses the argument list into a CommandLine in one left-to-right pass. Options() builds the
 * table of known long options: core's OptionTable entries with "--" prefixed, then --json,
 * --version and --help. Options that take a value become AddressOption entries in the order given,
 * the others set flags, and every other argument becomes a command word.
 */
#include "options.h"

#include <algorithm>

#include "core/option_table.h"

namespace yz::cli {

const std::vector<OptionInfo>& Options() {
  // Built on the first call and kept for the program's life, so FindOption can hand out pointers
  // into it.
  static const std::vector<OptionInfo> options = [] {
    std::vector<OptionInfo> all;
    for (const OptionSpec& o : OptionTable()) all.push_back({"--" + std::string(o.name), o.valueName, o.help});
    all.push_back({"--json", {}, "JSON Lines instead of TAB-separated text"});
    all.push_back({"--version", {}, "the program's version (also -V)"});
    all.push_back({"--help", {}, "this text (also -h)"});
    return all;
  }();
  return options;
}

namespace {

const OptionInfo* FindOption(const std::string& name) {
  const auto& options = Options();
  auto it = std::find_if(options.begin(), options.end(),
                         [&](const OptionInfo& o) { return name == o.name; });
  return it == options.end() ? nullptr : &*it;
}

void SetFlag(const std::string& name, CommandLine& line) {
  if (name == "--json") line.json = true;
  if (name == "--version") line.version = true;
  if (name == "--help") line.help = true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Everything after "--" is a word, even "-x" or "--help"; nothing after it is parsed.
    if (a == "--") {
      line.words.insert(line.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        args.end());
      return true;
    }
    if (a == "-h") {
      line.help = true;
      continue;
    }
    if (a == "-V") {
      line.version = true;
      continue;
    }
    // A lone "-" and anything not starting with '-' is a word of the command.
    if (a.size() < 2 || a[0] != '-') {
      line.words.push_back(a);
      continue;
    }
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    // Only "--" names are looked up, so a single-dash word other than -h and -V is an unknown
    // option. "--name=a=b" splits at the first '=': name "--name", value "a=b".
    const OptionInfo* option = a.rfind("--", 0) == 0 ? FindOption(name) : nullptr;
    if (!option) {
      error = "unknown option '" + name + "'";
      return false;
    }
    if (option->value.empty()) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
      SetFlag(name, line);
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it is, so "--name -x" gives the value "-x".
      value = args[++i];
    } else {
      error = name + " needs " + std::string(option->value);
      return false;
    }
    line.addressOptions.push_back({name.substr(2), value});
  }
  return true;
}

}  // namespace yz::cli
