/*
 * Runs the sample portal in a forked child and talks to it over three pipes. The child sends its
 * port once, sends one steady-clock count for each answer to the timed path, and serves until the
 * stop pipe's write end is closed. The constructor must run before any other thread exists. It
 * blocks until the port arrives, then makes the served pipe nonblocking so TakeLastServed can
 * drain whatever counts are queued. The destructor closes the stop end first, so the child leaves
 * its read loop, then waits for it.
 */
#include "portal_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "sample_portal.h"

namespace yz::bench {
namespace {

using Clock = std::chrono::steady_clock;

int ThreadsOfThisProcess() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // substr(8) skips the label, and stoi skips the spaces before the count.
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The child: serves until the parent closes `stopFd` (or dies).
[[noreturn]] void Serve(const PortalProcess::Options& options, int portFd, int servedFd, int stopFd) {
  SamplePortal portal({options.pagesDir, options.delayMs, options.threads});
  if (options.keepAlive) portal.Server().set_keep_alive_timeout(60);
  portal.Server().set_logger([&](const httplib::Request& req, const httplib::Response&) {
    if (req.path != options.timedPath) return;
    // The raw tick count crosses the pipe as eight bytes, and the parent rebuilds the time point
    // from it on the same clock.
    const std::int64_t now = Clock::now().time_since_epoch().count();
    WriteAll(servedFd, &now, sizeof now);
  });
  const int port = portal.Start(0);
  WriteAll(portFd, &port, sizeof port);
  ::close(portFd);
  char byte;
  // read returns 0 once every write end is closed, whether by the parent's destructor or by its
  // exit.
  while (::read(stopFd, &byte, 1) > 0) {
  }
  portal.Stop();
  ::_exit(0);
}

}  // namespace

PortalProcess::PortalProcess(Options options) {
  // A fork copies only the calling thread: with others running, a lock one
  // of them held would stay locked in the child.
  if (ThreadsOfThisProcess() != 1) {
    std::fprintf(stderr, "the portal process must be started before any thread\n");
    return;
  }
  int portPipe[2], servedPipe[2], stopPipe[2];
  if (::pipe2(portPipe, O_CLOEXEC) != 0 || ::pipe2(servedPipe, O_CLOEXEC) != 0 ||
      ::pipe2(stopPipe, O_CLOEXEC) != 0)
    return;
  // Flushed so that output buffered before the fork is not also held in the child's copy.
  std::fflush(nullptr);
  child_ = ::fork();
  if (child_ == 0) {
    ::close(portPipe[0]);
    ::close(servedPipe[0]);
    ::close(stopPipe[1]);
    Serve(options, portPipe[1], servedPipe[1], stopPipe[0]);
  }
  ::close(portPipe[1]);
  ::close(servedPipe[1]);
  ::close(stopPipe[0]);
  servedFd_ = servedPipe[0];
  stopFd_ = stopPipe[1];
  if (child_ < 0) {
    ::close(portPipe[0]);
    return;
  }
  int port = -1;
  // A child that died before sending its port gives a short read, which leaves Port() at -1.
  if (::read(portPipe[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port)) port_ = port;
  ::close(portPipe[0]);
  ::fcntl(servedFd_, F_SETFL, O_NONBLOCK);
}

PortalProcess::~PortalProcess() {
  if (stopFd_ >= 0) ::close(stopFd_);
  if (child_ > 0) ::waitpid(child_, nullptr, 0);
  if (servedFd_ >= 0) ::close(servedFd_);
}

std::optional<Clock::time_point> PortalProcess::TakeLastServed() {
  std::optional<Clock::time_point> last;
  std::int64_t stamp;
  // Three answers since the last call leave three counts queued, and the third is returned.
  while (::read(servedFd_, &stamp, sizeof stamp) == static_cast<ssize_t>(sizeof stamp)) {
    last = Clock::time_point(Clock::duration(stamp));
  }
  return last;
}

}  // namespace yz::bench
