// Both programs send their requests through a proxy on loopback: the one the
// environment names, the settings file's over it, the flag's over both.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "cli_runner.h"
#include "loopback_proxy.h"

// Passed to posix_spawn, so the window program inherits the proxy variables the tests set with
// setenv.
extern char** environ;

namespace yz::clitest {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackProxy;

// SetUp clears every proxy variable and points both config search paths into a fresh temporary
// folder, so only what each test sets can choose a proxy; TearDown puts the saved variables back
// and deletes the folder.
class ProxyTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    for (const char* name : {"http_proxy", "https_proxy", "ALL_PROXY", "all_proxy", "no_proxy", "NO_PROXY"}) {
      const char* old = std::getenv(name);
      // An unset variable is kept as nullopt rather than as an empty string, so TearDown unsets it
      // again instead of setting it to empty.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(name);
    }
    // mkdtemp rewrites the X's in place, which is why the name is a writable array and not a
    // string literal.
    char folder[] = "/tmp/yz-proxy-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = folder;
    // No user's or system's file of the machine running the test.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir_ / "system").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    fs::remove_all(dir_);
  }

  // A portal address that only a proxy (which takes every host for 127.0.0.1) can reach.
  std::string ByName() const { return "http://portal.test:" + base_.substr(base_.rfind(':') + 1); }

  std::string SettingsFile(const std::string& proxy) const {
    const fs::path path = dir_ / "proxy.conf";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned; each call overwrites the same file.
    std::ofstream(path) << "proxy = " << proxy << "\n";
    return path.string();
  }

  fs::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Requests that reached `proxy` for the portal by name.
std::size_t PortalRequests(const LoopbackProxy& proxy, const std::string& base) {
  std::size_t n = 0;
  for (const std::string& line : proxy.RequestLines()) n += line.find(" " + base + "/") != std::string::npos;
  return n;
}

TEST_F(ProxyTest, CliFlagThenFileThenEnvironment) {
  LoopbackProxy environment, file, flag;
  ::setenv("http_proxy", environment.Address().c_str(), 1);
  const std::vector<std::string> portal = {"--portal", ByName(), "--search-host", ByName()};
  // Case options go first, then the portal addresses, then the command, so a case's flags come
  // before the command word.
  auto run = [&](std::vector<std::string> options) {
    options.insert(options.end(), portal.begin(), portal.end());
    options.insert(options.end(), {"catalogue", "tv"});
    return RunCli(options);
  };
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const LoopbackProxy* through;  // null: direct, where the name resolves nowhere
  };
  // Written once and reused: the flag case keeps the file too, to show that the flag wins over it.
  const std::string conf = SettingsFile(file.Address());
  for (const Case& c : {Case{"environment", {}, &environment},
                        Case{"file_over_environment", {"--config", conf}, &file},
                        Case{"flag_over_file", {"--config", conf, "--proxy", flag.Address()}, &flag},
                        Case{"empty_flag_goes_direct", {"--config", conf, "--proxy="}, nullptr}}) {
    SCOPED_TRACE(c.name);
    // The proxies live through all cases, so each case compares counts against these values taken
    // before its own run.
    const std::size_t before[3] = {PortalRequests(environment, ByName()), PortalRequests(file, ByName()),
                                   PortalRequests(flag, ByName())};
    const Outcome o = run(c.options);
    // With the proxy emptied, the CLI connects directly, and portal.test resolves nowhere, which
    // is a failed request: status 3.
    EXPECT_EQ(o.status, c.through ? 0 : 3) << o.err;
    if (c.through) EXPECT_EQ(Lines(o.out).size(), 30u);
    const LoopbackProxy* proxies[3] = {&environment, &file, &flag};
    // Exactly the expected proxy gets new portal requests; with a null `through`, none of the
    // three may get any.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(PortalRequests(*proxies[i], ByName()) > before[i], proxies[i] == c.through) << i;
  }
}

#ifdef YINGZHOU
// Starts the window program offscreen, waits until `proxy` has a request for
// the portal (the catalogue it lists at start), then ends it.
bool WindowReachesThrough(const std::vector<std::string>& options, const LoopbackProxy& proxy,
                          const std::string& base) {
  std::vector<std::string> all = {YINGZHOU, "-platform", "offscreen"};
  all.insert(all.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both output streams of the child go to /dev/null so its messages do not mix into the test log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, YINGZHOU, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn reports failure by its return value; with no child started there is nothing to
  // wait for or end.
  if (spawned != 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool reached = false;
  // Polls every 50 ms for up to 20 s, since the window requests its catalogue some time after
  // start.
  while (!reached && std::chrono::steady_clock::now() < until) {
    reached = PortalRequests(proxy, base) > 0;
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return reached;
}

TEST_F(ProxyTest, WindowFlagThenFileThenEnvironment) {
  LoopbackProxy environment, file, flag;
  ::setenv("http_proxy", environment.Address().c_str(), 1);
  const std::vector<std::string> portal = {"--portal", ByName(), "--search-host", ByName(),
                                           "--notice", ByName() + "/notice.html"};
  const std::string conf = SettingsFile(file.Address());
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const LoopbackProxy* through;
  };
  // Each Case is copied, so its options can be extended with the portal addresses below without
  // changing the list.
  for (Case c : {Case{"environment", {}, &environment}, Case{"file_over_environment", {"--config", conf}, &file},
                 Case{"flag_over_file", {"--config", conf, "--proxy", flag.Address()}, &flag}}) {
    SCOPED_TRACE(c.name);
    const LoopbackProxy* proxies[3] = {&environment, &file, &flag};
    std::size_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = PortalRequests(*proxies[i], ByName());
    c.options.insert(c.options.end(), portal.begin(), portal.end());
    EXPECT_TRUE(WindowReachesThrough(c.options, *c.through, ByName()));
    // Only the other proxies are checked here; the expected one is already covered by
    // WindowReachesThrough's result.
    for (int i = 0; i < 3; ++i)
      if (proxies[i] != c.through) EXPECT_EQ(PortalRequests(*proxies[i], ByName()), before[i]) << i;
  }
}
#endif

}  // namespace
}  // namespace yz::clitest
