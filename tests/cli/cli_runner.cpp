/*
 * Runs yingzhou-cli as a child process through posix_spawn. Its stdout goes to a pipe, to
 * /dev/full, or to a pipe that has no reader, and its stderr goes to a pipe or to /dev/null.
 * RunCli drains both pipes until they close, then reaps the child for its exit status or signal.
 * RunCliWatched reads stdout alone and stamps each whole line as it arrives. PortalFixture serves
 * a pages folder with the test routes and builds the options that point every address at it.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

// posix_spawn gets the test's own environment, so settings such as QT_QPA_PLATFORM reach the
// child.
extern char** environ;

namespace yz::clitest {

namespace {

// Reads both pipes until both are closed (fd -1 = nothing to read there).
void Drain(int outFd, int errFd, Outcome& o) {
  // poll skips negative descriptors, so a finished side stays in the array as -1. The loop also
  // ends if no event comes within 20 s.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&o.out, &o.err};
  int open = (outFd >= 0) + (errFd >= 0);
  while (open > 0 && poll(fds, 2, 20000) > 0) {
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too, so the end of file after the child exits is read and closes that side.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

namespace {

// Starts yingzhou-cli with `args`, its stdout to `target` (read end in
// outFd unless the pipe's reader is gone) and its stderr to a pipe (errFd), or
// to /dev/null when errFd is null. Returns the pid, -1 when it did not start.
pid_t Spawn(const std::vector<std::string>& args, Stdout target, int& outFd, int* errFd) {
  // Reset first, so every failing return leaves the caller with -1.
  outFd = -1;
  int outPipe[2], errPipe[2] = {-1, -1};
  if (pipe(outPipe) != 0) return -1;
  if (errFd && pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return -1;
  }
  // The reader of a closed pipe is gone before the program writes a byte.
  if (target != Stdout::Pipe) {
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (target == Stdout::DevFull) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  if (errFd) {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child drops its inherited read end, which leaves the test as the only reader.
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (outPipe[0] >= 0) posix_spawn_file_actions_addclose(&actions, outPipe[0]);

  // argv points into the strings of all, so those strings must outlive the posix_spawn call.
  std::vector<std::string> all = {YINGZHOU_CLI};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, YINGZHOU_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends close on both paths; once they are gone, reads see end of file as soon
  // as the child exits.
  close(outPipe[1]);
  if (errFd) close(errPipe[1]);
  if (spawned != 0) {
    if (outPipe[0] >= 0) close(outPipe[0]);
    if (errFd) close(errPipe[0]);
    return -1;
  }
  outFd = outPipe[0];
  if (errFd) *errFd = errPipe[0];
  return pid;
}

// A null o only reaps the child. status stays -1 after a signal, and signal stays 0 after a normal
// exit.
void Reap(pid_t pid, Outcome* o) {
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid || !o) return;
  if (WIFEXITED(wstatus)) o->status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) o->signal = WTERMSIG(wstatus);
}

}  // namespace

Outcome RunCli(const std::vector<std::string>& args, Stdout target) {
  Outcome o;
  int outFd = -1, errFd = -1;
  const pid_t pid = Spawn(args, target, outFd, &errFd);
  if (pid < 0) return o;
  // Draining comes before waiting, since a child that fills a pipe would block while the test
  // waited for it to exit.
  Drain(outFd, errFd, o);
  Reap(pid, &o);
  return o;
}

TimedLines RunCliWatched(const std::vector<std::string>& args) {
  TimedLines t;
  int outFd = -1;
  const pid_t pid = Spawn(args, Stdout::Pipe, outFd, nullptr);
  if (pid < 0) return t;
  std::string partial;
  char buffer[4096];
  // Each whole line gets the time of the read that completed it; any text after the last newline
  // is dropped.
  for (ssize_t n; (n = read(outFd, buffer, sizeof buffer)) > 0;) {
    partial.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
      t.lines.push_back(partial.substr(0, end));
      t.arrived.push_back(std::chrono::steady_clock::now());
    }
  }
  t.ended = std::chrono::steady_clock::now();
  close(outFd);
  Reap(pid, nullptr);
  return t;
}

// A final newline adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// portal_ is declared before routes_, so the routes attach to an existing server before it starts;
// on destruction routes_ goes first.
PortalFixture::PortalFixture(const std::string& pagesDir)
    : portal_(std::make_unique<SamplePortal>(SamplePortal::Options{pagesDir, 0})),
      routes_(std::make_unique<TestRoutes>(portal_->Server())) {
  portal_->Start(0);
  base_ = portal_->Base();
}

PortalFixture::~PortalFixture() {
  routes_->ReleaseStalls();
  portal_->Stop();
}

std::vector<std::string> PortalFixture::Args(const std::vector<std::string>& command,
                                             const std::string& noticePath) const {
  std::vector<std::string> args = {"--portal", base_, "--search-host", base_, "--notice",
                                   base_ + noticePath};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

}  // namespace yz::clitest
