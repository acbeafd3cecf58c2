// A virtual X server for the start-up benchmark, started on first use on a
// free display number and ended with the benchmark.
#pragma once

#include <sys/types.h>

#include <string>

namespace yz::bench {

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Whether an Xvfb program is installed.
  static bool Available();
  // ":N", starting the server on the first call; empty when it cannot start.
  const std::string& Display();

 private:
  pid_t pid_ = -1;
  bool tried_ = false;
  std::string display_;
};

}  // namespace yz::bench
