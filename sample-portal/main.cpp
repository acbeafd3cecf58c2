// sample-portal [--port N] [--pages DIR] [--delay-ms N]
// Serves the sample pages on 127.0.0.1 and prints the port on the first line.
// The routes under /_test/ (test_routes.h) are served as well.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "build_info.h"

#include "sample_portal.h"
#include "test_routes.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: sample-portal [--port N] [--pages DIR] [--delay-ms N]\n"
               "  --port N      port on 127.0.0.1; 0 picks a free one (default 0)\n"
               "  --pages DIR   folder of sample pages (default: the installed pages,\n"
               "                else those beside the program in its build folder)\n"
               "  --delay-ms N  wait N ms before every response\n");
  return 2;
}
// The pages installed beside this program when it runs installed, else the
// "pages" link the build puts beside it; empty when neither is there. (No
// path of the build is compiled in: an installed program names none.)
std::string DefaultPages() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const std::filesystem::path& dir :
       {self.parent_path() / yz::build::kSamplePagesFromProgram, self.parent_path() / "pages"}) {
    if (std::filesystem::is_regular_file(dir / "index.html", ec)) return dir.lexically_normal().string();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int delay = 0;
  std::string pages = DefaultPages();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
    if (i + 1 >= argc) return Usage();
    if (a == "--port") port = std::atoi(argv[++i]);
    else if (a == "--pages") pages = argv[++i];
    else if (a == "--delay-ms") delay = std::atoi(argv[++i]);
    else return Usage();
  }
  if (pages.empty()) {
    std::fprintf(stderr, "sample-portal: no sample pages found; name them with --pages DIR\n");
    return 1;
  }
  yz::SamplePortal portal({pages, delay});
  yz::TestRoutes testRoutes(portal.Server());
  int bound = portal.Start(port);
  if (bound < 0) {
    std::fprintf(stderr, "sample-portal: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%d\n", bound);
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  testRoutes.ReleaseStalls();
  portal.Stop();
  return 0;
}
