/*
 * Runs a private Xvfb server, started on the first Display() call and ended by the destructor with
 * SIGTERM and a wait. Display() finds the executable on PATH, hands it a pipe on descriptor 3 for
 * -displayfd, reads the number written there up to a newline and caches ":N"; that first outcome,
 * empty or not, is returned by every later call.
 */
#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace yz::bench {

namespace {

constexpr int kDisplayFd = 3;
constexpr int kStartTimeoutMs = 10000;

// Tries each PATH entry in turn, "/usr/bin:/bin" when PATH is unset: with PATH "/opt/x:/usr/bin"
// it checks /opt/x/Xvfb, then /usr/bin/Xvfb.
std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

}  // namespace

bool XvfbDisplay::Available() { return !FindXvfb().empty(); }

XvfbDisplay::~XvfbDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Xvfb picks a free display itself (-displayfd) and writes its number.
const std::string& XvfbDisplay::Display() {
  if (tried_) return display_;
  tried_ = true;
  const std::string program = FindXvfb();
  int fds[2];
  if (program.empty() || pipe2(fds, O_CLOEXEC) != 0) return display_;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends are close-on-exec; the duplicate on descriptor 3 is not, so it is the only end
  // the server keeps.
  posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {program, "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                                    "1920x1080x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that a server exiting without a number makes read see end
  // of file and end the loop.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (pid_ > 0 && poll(&p, 1, kStartTimeoutMs) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
  return display_;
}

}  // namespace yz::bench
