// Search latency against the sample portal on 127.0.0.1 with a delay before
// every response (--delay-ms, default 50) and, optionally, before the first
// byte of every new connection (--connect-delay-ms, default 0), for a search
// page of --results N results (default 20; other counts are generated from
// the 20 of the fixture), over plain HTTP/1.1 or, with --http2, through an
// HTTP/2-over-TLS front (nghttpx), or with --both over each in the same run
// side by side: from starting a search to its first row
// and to its last poster in the control layer, in the same run, for
//   as_built                 the program's search: rows at once, every poster
//                            at once over shared connections (one multi
//                            handle, new for each search);
//   pooled_new_connections   rows at once, 6 posters at a time, a new
//                            connection for each;
//   one_after_another        each poster requested before its row is added,
//                            one after another on the worker thread;
//   bare_transfers           the floor of the bench itself: the page, then
//                            every poster at once through libcurl alone, no
//                            parse, addresses known beforehand (not with
//                            --connect-delay-ms over HTTP/1.1, where it would
//                            open no connection ahead).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bare_transfers.h"
#include "bench_pages.h"
#include "controls/context.h"
#include "controls/names.h"
#include "controls/page_requests.h"
#include "core/page_memory.h"
#include "delaying_relay.h"
#include "median_reporter.h"
#include "net/fetch.h"
#include "net/multi_exchange.h"
#include "portal_process.h"
#include "portal/page_parsing.h"
#include "portal/readers.h"
#include "text/regex_matcher.h"
#include "tls_front.h"

namespace yz::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace yz::literals;

namespace fs = std::filesystem;

constexpr int kFixtureResults = 20;  // results of the fixture page, each with its poster
const char* const kSearchPage = "index.php/kw=长夜&from=";
int resultCount = kFixtureResults;
int delayMs = 50;
int connectDelayMs = 0;
bool onlyHttp2 = false;     // --http2
bool bothProtocols = false;  // --both
constexpr int kHostConnections = static_cast<int>(net::MultiExchange::kHostConnections);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU seconds of the whole process so far: every thread of the program (and
// the relay's, with --connect-delay-ms); the portal runs in a process of its
// own.
double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// The process's peak resident memory in MB since the last ResetPeakRss().
double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  }
  return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Timestamps of one search as the control layer and the server see them.
class SearchWatch {
 public:
  explicit SearchWatch(ControlModel& ui) : ui_(ui) {
    id_ = ui_.Subscribe([this](const Change& c) { OnChange(c); });
  }
  ~SearchWatch() { ui_.Unsubscribe(id_); }

  void Start() {
    std::lock_guard lock(mutex_);
    start_ = Clock::now();
    firstRow_.reset();
    lastPoster_.reset();
    pageServed_.reset();
    pictures_ = 0;
  }
  // When the server finished writing the search page.
  void PageServed(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    pageServed_ = at;
  }
  // Waits for every poster; false when even one poster after another
  // would have ended long before.
  bool WaitForPosters() {
    std::unique_lock lock(mutex_);
    auto limit = std::chrono::seconds(20) +
                 std::chrono::milliseconds(4 * resultCount * (delayMs + connectDelayMs + 5));
    return allIn_.wait_for(lock, limit, [&] { return pictures_ >= resultCount; });
  }
  void Report(benchmark::State& state) {
    std::lock_guard lock(mutex_);
    double last = Ms(*lastPoster_ - start_);
    state.SetIterationTime(last / 1000);
    state.counters["first_row_ms"] = Ms(*firstRow_ - start_);
    state.counters["page_to_first_row_ms"] = pageServed_ ? Ms(*firstRow_ - *pageServed_) : -1;
    state.counters["last_poster_ms"] = last;
    state.counters["round_trips"] = delayMs > 0 ? last / delayMs : 0;
  }

 private:
  void OnChange(const Change& c) {
    if (c.control != names::ResultsList) return;
    std::lock_guard lock(mutex_);
    if (c.kind == ChangeKind::RowAppended && !firstRow_) firstRow_ = Clock::now();
    if (c.kind == ChangeKind::RowPicture && ++pictures_ == resultCount) {
      lastPoster_ = Clock::now();
      allIn_.notify_all();
    }
  }

  ControlModel& ui_;
  int id_ = 0;
  std::mutex mutex_;
  std::condition_variable allIn_;
  Clock::time_point start_;
  std::optional<Clock::time_point> firstRow_, lastPoster_, pageServed_;
  int pictures_ = 0;
};

// A search page of `count` results made from the fixture's 20, each result
// with a poster address of its own, in a temporary folder that goes with it.
class GeneratedFixture {
 public:
  explicit GeneratedFixture(int count) {
    const fs::path source = fs::path(FIXTURES) / "search";
    dir_ = fs::temp_directory_path() / ("yz-bench-search-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "poster");
    fs::create_directories((dir_ / kSearchPage).parent_path());
    const std::string page = ReadFile((source / kSearchPage).string());
    const std::string open = "<div class=\"result-figure g-clear\">";
    const std::size_t first = page.find(open);
    const std::size_t end = page.find("</div>\n<div class=\"so-related\">");
    std::vector<std::string> results;
    for (std::size_t at = first; at < end;) {
      std::size_t next = std::min(page.find(open, at + open.size()), end);
      results.push_back(page.substr(at, next - at));
      at = next;
    }
    std::string out = page.substr(0, first);
    for (int i = 0; i < count; ++i) {
      const int from = i % kFixtureResults + 1;
      char was[8], now[16];
      std::snprintf(was, sizeof was, "%02d", from);
      std::snprintf(now, sizeof now, "%05d", i + 1);
      std::string r = results[static_cast<std::size_t>(from - 1)];
      for (const std::string& key : {std::string("/detail/"), std::string("/poster/p")}) {
        // Past each replacement, which may itself start with the old number.
        for (std::size_t at = r.find(key + was); at != std::string::npos;
             at = r.find(key + was, at + key.size() + std::strlen(now)))
          r.replace(at + key.size(), 2, now);
      }
      out += r;
      fs::copy_file(source / "poster" / ("p" + std::string(was) + ".jpg"),
                    dir_ / "poster" / ("p" + std::string(now) + ".jpg"));
    }
    out += page.substr(end);
    std::ofstream(dir_ / kSearchPage, std::ios::binary) << out;
  }
  ~GeneratedFixture() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

std::string FixtureDir(std::unique_ptr<GeneratedFixture>& generated) {
  if (resultCount == kFixtureResults) return FIXTURES "/search";
  generated = std::make_unique<GeneratedFixture>(resultCount);
  return generated->Dir();
}

// Requests served at once: every poster the program can have under way at
// once, and then some. (A thread each: more would only take the portal
// seconds to start.)
int ServedAtOnce() {
  return std::max(64, static_cast<int>(std::min<std::size_t>(resultCount, net::MultiExchange::kUnderWay)) + 16);
}

// The portal of each protocol, forked while this process has one thread:
// main makes those it runs before anything else. Connections from the front
// stay open between searches, as a front's to its own servers would.
PortalProcess& PortalFor(bool http2) {
  static std::unique_ptr<GeneratedFixture> generated;
  static const std::string dir = FixtureDir(generated);
  if (http2) {
    static PortalProcess behindFront{{dir, delayMs, ServedAtOnce(), true, "/index.php"}};
    return behindFront;
  }
  static PortalProcess alone{{dir, delayMs, ServedAtOnce(), false, "/index.php"}};
  return alone;
}

// The portal (behind an HTTP/2 front with --http2, behind the relay when
// connections cost time), a context pointing at it, and the watch.
struct Bench {
  const bool http2;
  PortalProcess& portal = PortalFor(http2);
  std::unique_ptr<TestCertificate> certificate;
  std::unique_ptr<Http2Front> front;
  std::unique_ptr<DelayingRelay> relay;
  Context ctx;
  std::unique_ptr<SearchWatch> watch;

  explicit Bench(bool overHttp2) : http2(overHttp2) {
    if (portal.Port() < 0) Fail("cannot start the sample portal");
    int port = portal.Port();
    std::string scheme = "http";
    if (http2) {
      certificate = std::make_unique<TestCertificate>();
      if (!certificate->Made()) Fail("cannot make a certificate (the openssl program)");
      front = std::make_unique<Http2Front>(*certificate, port, ServedAtOnce());
      if (!front->Running()) Fail("cannot start nghttpx (Debian package nghttp2-proxy)");
      port = front->Port();
      scheme = "https";
    }
    ctx.ui = std::make_shared<ControlModel>();
    ctx.effects = std::make_shared<RecordingEffects>();
    ctx.workers = std::make_shared<Workers>();
    ctx.transfers = NewTransfers();
    if (connectDelayMs > 0) {
      relay = std::make_unique<DelayingRelay>(port, connectDelayMs);
      port = relay->Port();
    }
    const std::string base = scheme + "://127.0.0.1:" + std::to_string(port);
    ctx.addresses.portalBase = base;
    ctx.addresses.searchHost = base;
    watch = std::make_unique<SearchWatch>(*ctx.ui);
    ctx.ui->SetText(names::SearchBox, "长夜"_gbk);
  }
  ~Bench() {
    ctx.workers->Shutdown();
    relay.reset();
  }

  std::string CaFile() const { return certificate ? certificate->CertFile() : std::string(); }
  // The search's results, read once before the bare schedule's first run.
  const std::vector<SearchResult>& KnownResults();
  std::optional<std::vector<SearchResult>> known;
  std::shared_ptr<net::MultiExchange> NewTransfers() const { return MakeTransfers(ctx.workers, CaFile()); }

  [[noreturn]] static void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
  }
};

// Each made at its first run only.
Bench& TheBench(bool http2) {
  if (http2) {
    static Bench overHttp2(true);
    return overHttp2;
  }
  static Bench overHttp1(false);
  return overHttp1;
}

Text SearchAddress(const Context& ctx) {
  // Every byte of the title percent-encoded, as the program sends it.
  std::string kw;
  for (unsigned char c : TextToUtf8(ctx.ui->GetText(names::SearchBox))) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    kw += hex;
  }
  return ctx.addresses.searchHost + "/index.php?kw=" + kw + "&from=";
}

// The page and the posters of the other schedules, each request alone on a
// new connection, trusting the bench's certificate.
Text PageAlone(const Context& ctx, const std::string& caFile) {
  FetchPageOptions options;
  options.cancel = &ctx.workers->StopFlag();
  options.caFile = caFile;
  return FetchPage(SearchAddress(ctx), options);
}
Bytes PosterAlone(const Context& ctx, const std::string& caFile, const Text& address) {
  FetchPageInetOptions options;
  options.cancel = &ctx.workers->StopFlag();
  options.caFile = caFile;
  return FetchPageInet(address, options);
}

// Each poster is requested before its row is added, one after another on the
// worker thread.
void SearchPostersOneAfterAnother(const Context& ctx, const std::string& caFile) {
  ControlModel& ui = *ctx.ui;
  ListLoad load = ui.BeginLoad(names::ResultsList);
  const RegexSubject page(PageAlone(ctx, caFile));
  for (ResultKind kind : {ResultKind::Shows, ResultKind::Movies}) {
    for (const SearchResult& result : ParseSearchPage(kind, page)) {
      Bytes poster = PosterAlone(ctx, caFile, result.posterAddress);
      int row = ui.Append(load, result);
      ui.SetRowPicture(load, row, poster);
    }
  }
}

// Rows at once, then the posters six at a time, each over a new connection.
void SearchPostersPooledNewConnections(const Context& ctx, const std::string& caFile) {
  ControlModel& ui = *ctx.ui;
  ListLoad load = ui.BeginLoad(names::ResultsList);
  const RegexSubject page(PageAlone(ctx, caFile));
  std::deque<std::pair<int, Text>> jobs;
  for (ResultKind kind : {ResultKind::Shows, ResultKind::Movies}) {
    for (const SearchResult& result : ParseSearchPage(kind, page)) {
      jobs.emplace_back(ui.Append(load, result), result.posterAddress);
    }
  }
  std::mutex mutex;
  std::vector<std::thread> runners;
  for (int i = 0; i < 6; ++i) {
    runners.emplace_back([&] {
      for (;;) {
        std::pair<int, Text> job;
        {
          std::lock_guard lock(mutex);
          if (jobs.empty()) return;
          job = std::move(jobs.front());
          jobs.pop_front();
        }
        ui.SetRowPicture(load, job.first, PosterAlone(ctx, caFile, job.second));
      }
    });
  }
  for (std::thread& t : runners) t.join();
}

const std::vector<SearchResult>& Bench::KnownResults() {
  if (!known) {
    const RegexSubject page(PageAlone(ctx, CaFile()));
    known.emplace();
    for (ResultKind kind : {ResultKind::Shows, ResultKind::Movies}) {
      for (SearchResult& r : ParseSearchPage(kind, page)) known->push_back(std::move(r));
    }
  }
  return *known;
}

// The bench's floor: the known rows once the page is in, the posters through
// libcurl alone.
void SearchBare(const Context& ctx, const std::string& caFile, const std::vector<SearchResult>& results) {
  ControlModel& ui = *ctx.ui;
  ListLoad load = ui.BeginLoad(names::ResultsList);
  BareSearch search;
  search.pageUrl = SearchAddress(ctx);
  for (const SearchResult& r : results) search.posterUrls.push_back(r.posterAddress);
  search.caFile = caFile;
  search.hostConnections = kHostConnections;
  std::vector<int> rows;
  RunBareSearch(
      search,
      [&] {
        for (const SearchResult& r : results) rows.push_back(ui.Append(load, r));
      },
      [&](std::size_t i, std::string bytes) { ui.SetRowPicture(load, rows[i], bytes); });
}

enum class Schedule { AsBuilt, PooledNewConnections, OneAfterAnother, Bare };

void RunSearch(benchmark::State& state, Schedule schedule, bool http2) {
  Bench& b = TheBench(http2);
  const std::vector<SearchResult>* known = schedule == Schedule::Bare ? &b.KnownResults() : nullptr;
  for (auto _ : state) {
    b.portal.TakeLastServed();
    // No connection kept from an earlier run: every search starts cold. The
    // program makes its transfers once, so making these (and ending the last
    // run's) is not counted.
    if (schedule == Schedule::AsBuilt) b.ctx.transfers = b.NewTransfers();
    ResetPeakRss();
    const double cpuBefore = CpuSeconds();
    b.watch->Start();
    switch (schedule) {
      case Schedule::AsBuilt:
        StartTitleSearch(b.ctx);
        break;
      case Schedule::PooledNewConnections:
        b.ctx.workers->Start([ctx = b.ctx, ca = b.CaFile()] { SearchPostersPooledNewConnections(ctx, ca); });
        break;
      case Schedule::OneAfterAnother:
        b.ctx.workers->Start([ctx = b.ctx, ca = b.CaFile()] { SearchPostersOneAfterAnother(ctx, ca); });
        break;
      case Schedule::Bare:
        b.ctx.workers->Start([ctx = b.ctx, ca = b.CaFile(), known] { SearchBare(ctx, ca, *known); });
        break;
    }
    bool done = b.watch->WaitForPosters();
    b.ctx.workers->WaitIdle();
    if (!done) {
      state.SkipWithError("not every poster arrived");
      break;
    }
    if (auto served = b.portal.TakeLastServed()) b.watch->PageServed(*served);
    b.watch->Report(state);
    const double cpu = CpuSeconds() - cpuBefore;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_ms_per_row"] = cpu * 1000 / resultCount;
    state.counters["peak_rss_mb"] = PeakRssMb();
  }
}

// The names of one protocol's runs start with this.
std::string Prefix(bool http2) {
  if (!bothProtocols) return "search/";
  return http2 ? "http2/search/" : "http1/search/";
}

void PrintSummary(const MedianReporter& r, bool http2) {
  auto median = [&](const std::string& name, const char* counter) {
    return r.Median(name, counter).value_or(0);
  };
  std::printf("\n%d results, %d ms per request, %d ms per new connection, %s; medians:\n",
              resultCount, delayMs, connectDelayMs,
              http2 ? "HTTP/2 over TLS (nghttpx in front)" : "HTTP/1.1");
  std::printf("%-24s %12s %20s %15s %12s %9s %12s %13s\n", "schedule", "first row",
              "page -> first row", "last poster", "round trips", "CPU", "CPU per row", "peak RSS");
  for (const char* name : {"as_built", "pooled_new_connections", "one_after_another", "bare_transfers"}) {
    std::string full = Prefix(http2) + name;
    if (median(full, "last_poster_ms") == 0) continue;
    std::printf("%-24s %9.1f ms %17.1f ms %12.1f ms %12.2f %7.2f s %9.3f ms %10.1f MB\n", name,
                median(full, "first_row_ms"), median(full, "page_to_first_row_ms"),
                median(full, "last_poster_ms"), median(full, "round_trips"), median(full, "cpu_s"),
                median(full, "cpu_ms_per_row"), median(full, "peak_rss_mb"));
  }
  double built = median(Prefix(http2) + "as_built", "last_poster_ms");
  for (const char* other : {"pooled_new_connections", "one_after_another"}) {
    double value = median(Prefix(http2) + other, "last_poster_ms");
    if (built > 0 && value > 0) std::printf("last poster as built: %.2fx sooner than %s\n", value / built, other);
  }
  if (delayMs > 0 && built > 0) {
    // The page (after its connection), then the posters; their connections
    // can be opened while the page loads.
    const double connect = static_cast<double>(connectDelayMs) / delayMs;
    const int capped = (resultCount + kHostConnections - 1) / kHostConnections;
    if (http2) {
      std::printf("physical limit: %.2f round trips (page, then every poster at once over its "
                  "connection); as built %.2f\n",
                  1 + connect + 1, built / delayMs);
    } else {
      std::printf("physical limit: %.2f round trips (page, then every poster at once); %.2f with "
                  "%d connections to the one host over HTTP/1.1; as built %.2f\n",
                  1 + connect + 1, 1 + connect + capped, kHostConnections, built / delayMs);
    }
  }
}

}  // namespace
}  // namespace yz::bench

int main(int argc, char** argv) {
  // The process set up as the window program sets up its own.
  yz::KeepPageBuffersMapped();
  // Our own options first: --delay-ms=N (default 50), --connect-delay-ms=N
  // (default 0), --results=N (default 20), --http2, --both.
  std::vector<char*> args;
  bool repetitionsGiven = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--delay-ms=", 11) == 0) {
      yz::bench::delayMs = std::atoi(argv[i] + 11);
      continue;
    }
    if (std::strncmp(argv[i], "--results=", 10) == 0) {
      yz::bench::resultCount = std::max(1, std::atoi(argv[i] + 10));
      continue;
    }
    if (std::strcmp(argv[i], "--results") == 0 && i + 1 < argc) {
      yz::bench::resultCount = std::max(1, std::atoi(argv[++i]));
      continue;
    }
    if (std::strncmp(argv[i], "--connect-delay-ms=", 19) == 0) {
      yz::bench::connectDelayMs = std::atoi(argv[i] + 19);
      continue;
    }
    if (std::strcmp(argv[i], "--http2") == 0) {
      yz::bench::onlyHttp2 = true;
      continue;
    }
    if (std::strcmp(argv[i], "--both") == 0) {
      yz::bench::bothProtocols = true;
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    args.push_back(argv[i]);
  }
  // Repeated and interleaved by default, so both schedules meet the same load.
  char repetitions[] = "--benchmark_repetitions=7";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitionsGiven) {
    args.push_back(repetitions);
    args.push_back(interleave);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);

  using yz::bench::Schedule;
  std::vector<bool> protocols;
  if (yz::bench::bothProtocols) protocols = {false, true};
  else protocols = {yz::bench::onlyHttp2};
  for (bool http2 : protocols) yz::bench::PortalFor(http2);
  for (bool http2 : protocols) {
    for (auto [name, schedule] : {std::pair{"as_built", Schedule::AsBuilt},
                                  {"pooled_new_connections", Schedule::PooledNewConnections},
                                  {"one_after_another", Schedule::OneAfterAnother},
                                  {"bare_transfers", Schedule::Bare}}) {
      if (schedule == Schedule::Bare && !http2 && yz::bench::connectDelayMs > 0) continue;
      benchmark::RegisterBenchmark((yz::bench::Prefix(http2) + name).c_str(), yz::bench::RunSearch, schedule, http2)
          ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
  }
  yz::bench::MedianReporter reporter;
  bool ok = yz::bench::RunBenchmarks(count, args.data(), reporter);
  for (bool http2 : protocols) yz::bench::PrintSummary(reporter, http2);
  return ok ? 0 : 1;
}
