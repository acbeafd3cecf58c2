// The exit statuses of yingzhou-cli, the same for every command.
#pragma once

namespace yz::cli {

enum class ExitStatus : int {
  Done = 0,           // the command found what it looks for
  NothingFound = 1,   // the portal answered with nothing to show, or a message
  Usage = 2,          // the command line was wrong
  RequestFailed = 3,  // a request the command needed got no answer
  OutputFailed = 4,   // standard output could not be written
};

inline int Code(ExitStatus s) { return static_cast<int>(s); }

// A failed request outweighs an empty answer; an unwritable output outweighs both.
inline ExitStatus Worse(ExitStatus a, ExitStatus b) {
  auto rank = [](ExitStatus s) {
    switch (s) {
      case ExitStatus::Done: return 0;
      case ExitStatus::NothingFound: return 1;
      case ExitStatus::RequestFailed: return 2;
      case ExitStatus::Usage: return 3;
      case ExitStatus::OutputFailed: return 4;
    }
    return 0;
  };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace yz::cli
