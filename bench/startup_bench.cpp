// Start-up: the window program started offscreen against the sample portal,
// from process start to its main window shown and painted, to its window
// thread falling quiet, and its memory at idle with no player open; beside an
// empty Qt window with and without the web engine linked, in the same run.
// Then the same under a real X server (Xvfb, when installed), where the
// graphics stack is really loaded, and once more with one play: the window
// program's memory and libraries after it, and the player program's memory.
//
// "Shown" and "painted" come from the probe plugin (startup_probe/), which Qt
// loads into each program (QT_QPA_GENERIC_PLUGINS) and which writes a line to
// standard error when the first top-level widget is exposed and painted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "median_reporter.h"
#include "xvfb_display.h"
#include "sample_portal.h"

extern char** environ;

namespace yz::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// How long the window thread must stay without CPU time to count as quiet.
constexpr auto kQuietFor = std::chrono::milliseconds(200);
constexpr auto kGiveUpAfter = std::chrono::seconds(15);

struct Child {
  pid_t pid = -1;
  int stderrFd = -1;
};

Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), vars.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.stderrFd = fds[0];
  return child;
}

void Stop(Child& child) {
  if (child.pid > 0) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
  if (child.stderrFd >= 0) close(child.stderrFd);
  child = {};
}

// The child's standard error, read up to the lines the benchmark waits for.
class ErrorLines {
 public:
  explicit ErrorLines(int fd) : fd_(fd) {}

  // Consumes the text up to and including the first line holding `marker`;
  // false at the end of the stream or at the deadline.
  bool WaitFor(const std::string& marker, Clock::time_point deadline) {
    for (;;) {
      std::size_t at = pending_.find(marker);
      if (at != std::string::npos) {
        std::size_t end = pending_.find('\n', at);
        pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string pending_;
};

// CPU time of the main (window) thread so far, in ns.
long long MainThreadCpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  in >> ns;
  return ns;
}

// The last moment the window thread ran before it stayed quiet for kQuietFor.
Clock::time_point WaitForQuiet(pid_t pid, Clock::time_point deadline) {
  long long last = MainThreadCpuNs(pid);
  Clock::time_point lastChange = Clock::now();
  while (Clock::now() < deadline && Clock::now() - lastChange < kQuietFor) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    long long now = MainThreadCpuNs(pid);
    if (now != last) {
      last = now;
      lastChange = Clock::now();
    }
  }
  return lastChange;
}

// A field of /proc/PID/status or smaps_rollup, in MB.
double MemoryMb(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      std::istringstream s(line.substr(field.size() + 1));
      double kb = 0;
      s >> kb;
      return kb / 1024;
    }
  }
  return -1;
}

// `display`: an X display (":N") for the xcb platform; empty: offscreen.
std::vector<std::string> ChildEnvironment(const std::string& runtimeDir, const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("QT_PLUGIN_PATH=", 0) == 0 ||
        v.rfind("QT_QPA_GENERIC_PLUGINS=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
        v.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(v);
  }
  if (display.empty()) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
  } else {
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display);
  }
  env.push_back("QT_PLUGIN_PATH=" PROBE_PLUGINS);
  env.push_back("QT_QPA_GENERIC_PLUGINS=yzstartupprobe");
  env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
  if (geteuid() == 0) env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
  return env;
}

// The processes started by `pid`, and theirs, in no order.
std::vector<pid_t> Descendants(pid_t pid) {
  std::vector<pid_t> found;
  std::error_code ec;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "children");
    pid_t child;
    while (in >> child) {
      found.push_back(child);
      for (pid_t below : Descendants(child)) found.push_back(below);
    }
  }
  return found;
}

// Libraries the window program must not map: the web engine, Mesa's
// drivers and LLVM (which Mesa's software renderer brings).
int ForbiddenLibraries(pid_t pid) {
  static const std::regex forbidden(R"(libQt6WebEngine|mesa|_dri\.so|libgallium|libLLVM|swrast)",
                                    std::regex::icase);
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> seen;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t path = line.find('/');
    if (path == std::string::npos) continue;
    std::string file = line.substr(path);
    if (std::regex_search(file, forbidden) && std::find(seen.begin(), seen.end(), file) == seen.end()) {
      std::fprintf(stderr, "maps %s\n", file.c_str());
      seen.push_back(file);
    }
  }
  return static_cast<int>(seen.size());
}

struct Setup {
  SamplePortal portal{{SAMPLE_PAGES, 0}};
  std::string runtimeDir;
  XvfbDisplay xvfb;  // started when a subject needs it
  Setup() {
    if (portal.Start(0) < 0) {
      std::fprintf(stderr, "cannot start the sample portal\n");
      std::exit(1);
    }
    char dir[] = "/tmp/yz-bench-startup-XXXXXX";
    runtimeDir = mkdtemp(dir) ? dir : "/tmp";
  }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

struct Subject {
  const char* name;
  const char* path;
  bool isProgram;     // takes the sample portal's addresses
  bool onX = false;   // under Xvfb rather than offscreen
  bool play = false;  // plays once after start-up, then measures again
};

// Waits for the player program, then for it to settle.
pid_t WaitForPlayer(pid_t program, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::vector<pid_t> children = Descendants(program);
    if (!children.empty()) {
      pid_t player = children.front();
      WaitForQuiet(player, deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return player;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// After one play: the window program's memory and libraries, the player's
// memory (its own process, and with the web engine's processes it started).
bool MeasurePlay(benchmark::State& state, pid_t program, ErrorLines& lines, Clock::time_point start) {
  if (!lines.WaitFor("yz-startup-probe: played", start + kGiveUpAfter)) return false;
  pid_t player = WaitForPlayer(program, Clock::now() + kGiveUpAfter);
  if (player < 0) return false;
  double tree = MemoryMb(player, "status", "VmRSS");
  double treePss = MemoryMb(player, "smaps_rollup", "Pss");
  for (pid_t p : Descendants(player)) {
    tree += MemoryMb(p, "status", "VmRSS");
    treePss += MemoryMb(p, "smaps_rollup", "Pss");
  }
  state.counters["played_rss_mb"] = MemoryMb(program, "status", "VmRSS");
  state.counters["played_forbidden_libs"] = ForbiddenLibraries(program);
  state.counters["player_rss_mb"] = MemoryMb(player, "status", "VmRSS");
  state.counters["player_tree_rss_mb"] = tree;
  state.counters["player_tree_pss_mb"] = treePss;
  return true;
}

// True while `pid` runs: not gone, and not yet a zombie (whose memory is
// given back by then).
bool StillRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Ends the window program, then whatever it started that is still there,
// and waits until they are gone: tearing down the web engine's processes
// takes the CPU for a while, which the next run would otherwise pay.
void StopAll(Child& child) {
  std::vector<pid_t> below = child.pid > 0 ? Descendants(child.pid) : std::vector<pid_t>{};
  Stop(child);
  for (pid_t p : below) kill(p, SIGKILL);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (pid_t p : below) {
    while (StillRunning(p) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void RunStartup(benchmark::State& state, const Subject& subject) {
  Setup& s = TheSetup();
  std::vector<std::string> argv = {subject.path};
  const std::string base = s.portal.Base();
  if (subject.isProgram) {
    argv.insert(argv.end(), {"--portal", base, "--search-host", base, "--notice", base + "/notice.html",
                             "--lines", base});
  }
  std::string display;
  if (subject.onX) {
    display = s.xvfb.Display();
    if (display.empty()) {
      state.SkipWithError("no Xvfb");
      return;
    }
  }
  std::vector<std::string> env = ChildEnvironment(s.runtimeDir, display);
  if (subject.play) env.push_back("YZ_STARTUP_PROBE_PLAY=" + base + "/index.html");
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    Child child = Spawn(argv, env);
    if (child.pid < 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    ErrorLines lines(child.stderrFd);
    bool shown = lines.WaitFor("yz-startup-probe: shown", start + kGiveUpAfter);
    Clock::time_point shownAt = Clock::now();
    bool painted = shown && lines.WaitFor("yz-startup-probe: painted", start + kGiveUpAfter);
    Clock::time_point paintedAt = Clock::now();
    Clock::time_point quietAt = WaitForQuiet(child.pid, start + kGiveUpAfter);
    if (!painted) {
      Stop(child);
      state.SkipWithError("no window was shown and painted");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.SetIterationTime(std::chrono::duration<double>(shownAt - start).count());
    state.counters["shown_ms"] = Ms(shownAt - start);
    state.counters["painted_ms"] = Ms(paintedAt - start);
    state.counters["quiet_ms"] = Ms(quietAt - start);
    state.counters["rss_mb"] = MemoryMb(child.pid, "status", "VmRSS");
    state.counters["pss_mb"] = MemoryMb(child.pid, "smaps_rollup", "Pss");
    if (subject.isProgram) state.counters["forbidden_libs"] = ForbiddenLibraries(child.pid);
    if (subject.play && !MeasurePlay(state, child.pid, lines, Clock::now())) {
      StopAll(child);
      state.SkipWithError("the play did not bring up a player");
      break;
    }
    StopAll(child);
  }
}

// The programs of one run; `compared`, when given, is another build of the
// window program (an earlier one) measured beside this one.
std::vector<Subject> Subjects(const char* compared) {
  std::vector<Subject> subjects = {
      {"startup/yingzhou", YINGZHOU, true},
      {"startup/empty_qt_window", REFERENCE_WINDOW, false},
      {"startup/empty_qt_window_with_web_engine", REFERENCE_WINDOW_WEB, false},
  };
  if (compared) subjects.push_back({"startup/yingzhou_compared", compared, true});
  if (XvfbDisplay::Available()) {
    subjects.push_back({"xvfb/yingzhou", YINGZHOU, true, true});
    subjects.push_back({"xvfb/empty_qt_window", REFERENCE_WINDOW, false, true});
    subjects.push_back({"xvfb/yingzhou_one_play", YINGZHOU, true, true, true});
    if (compared) subjects.push_back({"xvfb/yingzhou_compared", compared, true, true});
  }
  return subjects;
}

void PrintSummary(const MedianReporter& r, const std::vector<Subject>& subjects) {
  std::printf("\nmedians:\n%-42s %10s %10s %10s %8s %8s\n", "start-up", "shown", "painted", "quiet",
              "RSS", "PSS");
  for (const Subject& s : subjects) {
    auto m = [&](const char* counter) { return r.Median(s.name, counter).value_or(0); };
    if (m("shown_ms") == 0) continue;
    std::printf("%-42s %7.1f ms %7.1f ms %7.1f ms %5.1f MB %5.1f MB\n", s.name, m("shown_ms"),
                m("painted_ms"), m("quiet_ms"), m("rss_mb"), m("pss_mb"));
  }
  auto ratio = [&](const char* a, const char* b, const char* counter) {
    double x = r.Median(a, counter).value_or(0), y = r.Median(b, counter).value_or(0);
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  if (double k = ratio("startup/yingzhou", "startup/empty_qt_window", "shown_ms"))
    std::printf("yingzhou shown %.2fx later than the empty Qt window\n", k);
  if (double k = ratio("xvfb/yingzhou", "xvfb/empty_qt_window", "painted_ms"))
    std::printf("under Xvfb: first paint %.2fx the empty Qt window's, idle RSS %.2fx\n", k,
                ratio("xvfb/yingzhou", "xvfb/empty_qt_window", "rss_mb"));
  const char* played = "xvfb/yingzhou_one_play";
  if (double after = r.Median(played, "played_rss_mb").value_or(0)) {
    std::printf("after one play under Xvfb: yingzhou %.1f MB (before it %.1f MB), the player %.1f MB, "
                "the player with the web engine's processes %.1f MB RSS / %.1f MB PSS\n",
                after, r.Median(played, "rss_mb").value_or(0), r.Median(played, "player_rss_mb").value_or(0),
                r.Median(played, "player_tree_rss_mb").value_or(0),
                r.Median(played, "player_tree_pss_mb").value_or(0));
    std::printf("web engine, Mesa or LLVM libraries mapped by yingzhou: %.0f at idle, %.0f after the play\n",
                r.Median(played, "forbidden_libs").value_or(0),
                r.Median(played, "played_forbidden_libs").value_or(0));
  }
}

}  // namespace
}  // namespace yz::bench

int main(int argc, char** argv) {
  // --compare=PATH: another build of the window program, measured beside this one.
  const char* compared = nullptr;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--compare=", 0) == 0) {
      compared = argv[i] + std::strlen("--compare=");
    } else {
      args.push_back(argv[i]);
    }
  }
  bool repetitionsGiven = false;
  for (char* a : args) repetitionsGiven |= std::string(a).rfind("--benchmark_repetitions", 0) == 0;
  char repetitions[] = "--benchmark_repetitions=7";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitionsGiven) {
    args.push_back(repetitions);
    args.push_back(interleave);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  const std::vector<yz::bench::Subject> subjects = yz::bench::Subjects(compared);
  for (const auto& s : subjects) {
    benchmark::RegisterBenchmark(s.name, yz::bench::RunStartup, s)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  yz::bench::MedianReporter reporter;
  bool ok = yz::bench::RunBenchmarks(count, args.data(), reporter);
  yz::bench::PrintSummary(reporter, subjects);
  return ok ? 0 : 1;
}
