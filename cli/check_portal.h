// check-portal: every reader of the portal in one fixed order, a line each.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "commands.h"

namespace yz::cli {

enum class ReaderStatus { Ok, Empty, Failed, NotReached };
// "ok", "empty", "failed", "not reached".
const char* StatusWord(ReaderStatus s);

struct ReaderLine {
  const char* reader = "";
  ReaderStatus status = ReaderStatus::Ok;
  int rows = 0;
  Text address{};   // the address asked; empty when none was
  std::string why{};  // UTF-8: the step that missed, the failure, or what kept it from being reached
};

// Called once per reader, as soon as it is done.
using CheckPortalPrinter = std::function<void(const ReaderLine&)>;

// Walks the portal (TITLE, or the first hot-TV title, searched for) and
// returns the exit status: 0 every reader ok, 1 one empty or not reached,
// 3 one whose request got no whole answer.
ExitStatus CheckPortal(const Args& args, const Addresses& addresses, const CheckPortalPrinter& print,
                       std::ostream& err);

// Prints each line on `out` (TSV, or JSON Lines when `json`) and flushes it;
// a reader that is not ok also gets a line on `err` saying why.
ExitStatus RunCheckPortal(const Args& args, const Addresses& addresses, bool json, std::ostream& out,
                          std::ostream& err);

}  // namespace yz::cli
