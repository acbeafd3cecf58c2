// Runs yingzhou-cli as a user does: a real process, its stdout and stderr
// read until it ends, against a sample portal on loopback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sample_portal.h"
#include "test_routes.h"

namespace yz::clitest {

// Where the program's standard output goes.
enum class Stdout {
  Pipe,        // read by the test
  DevFull,     // every write fails with "no space left"
  ClosedPipe,  // a pipe whose reader has already gone
};

struct Outcome {
  int status = -1;  // the exit status, -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out, err;
};

Outcome RunCli(const std::vector<std::string>& args, Stdout target = Stdout::Pipe);

// The lines of stdout and when each arrived, read while yingzhou-cli runs
// (stderr dropped), and when its stdout closed.
struct TimedLines {
  std::vector<std::string> lines;
  std::vector<std::chrono::steady_clock::time_point> arrived;
  std::chrono::steady_clock::time_point ended;
};
TimedLines RunCliWatched(const std::vector<std::string>& args);

std::vector<std::string> Lines(const std::string& text);

// A portal of pages from `pagesDir` with the /_test/ routes, and the command
// line that points every address at it.
class PortalFixture {
 public:
  explicit PortalFixture(const std::string& pagesDir);
  ~PortalFixture();
  PortalFixture(const PortalFixture&) = delete;
  PortalFixture& operator=(const PortalFixture&) = delete;

  bool Started() const { return portal_->Port() > 0; }
  const std::string& Base() const { return base_; }
  // --portal, --search-host and --notice (base + noticePath), then `command`.
  std::vector<std::string> Args(const std::vector<std::string>& command,
                                const std::string& noticePath = "/notice.html") const;

 private:
  std::unique_ptr<SamplePortal> portal_;
  std::unique_ptr<TestRoutes> routes_;
  std::string base_;
};

// The test fixture over the CLI's own fixture pages.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.Started()); }
  Outcome Run(const std::vector<std::string>& command, const std::string& notice = "/notice.html",
              Stdout target = Stdout::Pipe) {
    return RunCli(portal_.Args(command, notice), target);
  }

  PortalFixture portal_{CLI_FIXTURES};
  const std::string& base_ = portal_.Base();
};

}  // namespace yz::clitest
