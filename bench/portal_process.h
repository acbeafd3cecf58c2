// The sample portal in a child process of its own, so that the bench
// process's CPU time and resident memory are the program's alone: the
// server's threads (one per poster served at once), its file reads and its
// writes are not counted with the search they serve.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace yz::bench {

class PortalProcess {
 public:
  struct Options {
    std::string pagesDir;
    int delayMs = 0;
    int threads = 0;           // requests served at once
    bool keepAlive = false;    // connections kept open a minute (a front's)
    std::string timedPath;     // the path whose answers are timed
  };

  // Forks while the process has only one thread; the child serves until this
  // object goes. Port() is -1 when it could not be started.
  explicit PortalProcess(Options options);
  ~PortalProcess();
  PortalProcess(const PortalProcess&) = delete;
  PortalProcess& operator=(const PortalProcess&) = delete;

  int Port() const { return port_; }
  // When the child last finished writing an answer to `timedPath`, on the
  // steady clock (shared by every process of the machine); nothing when it
  // has written none since the last call.
  std::optional<std::chrono::steady_clock::time_point> TakeLastServed();

 private:
  pid_t child_ = -1;
  int port_ = -1;
  int servedFd_ = -1;  // read end: one steady-clock count per timed answer
  int stopFd_ = -1;    // write end: closed to end the child
};

}  // namespace yz::bench
