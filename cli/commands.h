// The commands of yingzhou-cli: each sets up the control layer the way the
// window would before its event, runs the real handler or worker, waits for
// the workers and reports what the list or labels then hold.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/request_log.h"
#include "exit_status.h"
#include "findings.h"
#include "controls/context.h"

namespace yz::cli {

using Args = std::vector<std::string>;

// A command's result before it is printed.
struct Outcome {
  ExitStatus status = ExitStatus::Done;
  Findings findings;
  std::vector<RequestLog::Entry> requests;  // the page requests it made, in order
};

struct Command {
  std::string name;
  std::string variant;                  // second word, "" when the command has none
  std::vector<std::string> parameters;  // names for the usage line
  std::vector<std::string> optional;    // optional parameters after those
  // A usage error in the arguments, "" when they are fine.
  std::function<std::string(const Args&)> check;
  std::function<Outcome(const Args&, const Addresses&, std::ostream& err)> run;
  // A command that prints as it goes instead (check-portal); returns the exit status.
  std::function<ExitStatus(const Args&, const Addresses&, bool json, std::ostream& out, std::ostream& err)>
      printing = nullptr;
};

const std::vector<Command>& Commands();
std::string UsageOf(const Command& c);

// Finds the command `words` name and splits off its arguments; on a usage
// error returns nullptr with `error` set.
const Command* FindCommand(const std::vector<std::string>& words, Args& args, std::string& error);

// Runs the command of `words` without printing; a usage error comes back as
// ExitStatus::Usage with the message on `err`.
Outcome RunWords(const std::vector<std::string>& words, const Addresses& addresses,
                 std::ostream& err);

// Runs the command of `words` and prints its findings on `out` (TSV, or JSON
// Lines when `json`). Returns the exit status.
ExitStatus RunCommand(const std::vector<std::string>& words, const Addresses& addresses, bool json,
                      std::ostream& out, std::ostream& err);

}  // namespace yz::cli
