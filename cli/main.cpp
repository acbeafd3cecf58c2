// yingzhou-cli: the readers of 影舟 from a terminal.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/address_options.h"
#include "core/program_addresses.h"
#include "commands.h"
#include "fd_output.h"
#include "help_text.h"
#include "options.h"

namespace {

using yz::cli::ExitStatus;

ExitStatus UsageError(const std::string& message) {
  std::cerr << "yingzhou-cli: " << yz::Printable(message) << "\nTry 'yingzhou-cli --help'.\n";
  return ExitStatus::Usage;
}

ExitStatus Run(const std::vector<std::string>& args, std::ostream& out) {
  yz::cli::CommandLine line;
  std::string error;
  if (!yz::cli::ParseCommandLine(args, line, error)) return UsageError(error);
  if (line.help) {
    out << yz::cli::HelpText();
    return ExitStatus::Done;
  }
  if (line.version) {
    out << yz::cli::VersionText();
    return ExitStatus::Done;
  }
  // Compiled-in addresses, the settings files, the options, the environment.
  const std::optional<yz::Addresses> addresses = yz::ResolveAddresses(
      line.addressOptions, [](const std::string& w) { std::cerr << "yingzhou-cli: " << w << "\n"; }, error);
  if (!addresses) return UsageError(error);
  return yz::cli::RunCommand(line.words, *addresses, line.json, out, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away shows up as EPIPE on a write, handled below, not
  // as a signal that kills the program wherever it is.
  signal(SIGPIPE, SIG_IGN);
  yz::cli::FdOutput out(STDOUT_FILENO);
  ExitStatus status = Run(std::vector<std::string>(argv + 1, argv + argc), out);
  out.Finish();
  if (out.Error() == EPIPE) {
    // The reader has what it wanted (`| head -1`): end quietly, as a
    // pipeline's writer does.
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
  }
  if (out.Error() != 0) {
    std::cerr << "yingzhou-cli: cannot write standard output: " << std::strerror(out.Error()) << "\n";
    return yz::cli::Code(ExitStatus::OutputFailed);
  }
  return yz::cli::Code(status);
}
