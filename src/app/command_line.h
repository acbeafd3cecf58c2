// yingzhou's command line. It is read before any window exists, so --help,
// --version and usage errors need no display.
#pragma once

#include <QStringList>

#include <string>
#include <vector>

#include "core/address_options.h"

namespace yz {

struct CommandLine {
  enum class Outcome { Run, Exit, UsageError };
  Outcome outcome = Outcome::Run;
  // Help or version text for stdout (Exit), or the error for stderr (UsageError).
  std::string message;
  // The address options given, the last of each (UTF-8).
  std::vector<AddressOption> addressOptions;
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace yz
