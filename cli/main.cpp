// yingzhou-cli: the readers of 影舟 from a terminal.
#include <iostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "core/address_options.h"
#include "core/settings_file.h"
#include "commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << yz::cli::HelpText();
      return 0;
    }
    if (a == "--version") {
      std::cout << "yingzhou-cli " << yz::build::kVersion << "\n";
      return 0;
    }
  }
  // Compiled-in addresses, then the settings file, then the options.
  std::vector<std::string> warnings;
  yz::Addresses addresses = yz::AddressesWithSettings(warnings);
  for (const std::string& w : warnings) std::cerr << "yingzhou-cli: " << w << "\n";
  std::string error;
  if (!yz::TakeAddressOptions(args, addresses, error)) {
    std::cerr << "yingzhou-cli: " << error << "\nTry 'yingzhou-cli --help'.\n";
    return yz::cli::kExitUsage;
  }
  return yz::cli::RunCommand(args, addresses, std::cout, std::cerr);
}
