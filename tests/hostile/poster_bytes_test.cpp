// Poster bytes on their way to the window are bounded by one budget: 250
// posters that each send 4 MiB - 1 of an announced 4 MiB and then stall hold
// no more than the budget, over HTTP/1.1 (a connection each) and over one
// HTTP/2 connection. The posters past it end as the placeholder, and another
// list still gets its posters while the rest stall.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "controls/page_requests.h"
#include "hostile_server.h"
#include "net/multi_exchange.h"
#include "portal/row_posters.h"
#include "tls_front.h"

namespace yz::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kPosters = 250;
constexpr int kHosts = 25;  // HTTP/1.1: 10 posters a host, each on its own connection
constexpr std::size_t kAnnounced = 4u << 20;

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

void SendAndStall(HostileConnection& c) {
  static const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                  std::to_string(kAnnounced) + "\r\n\r\n";
  static const std::string body(kAnnounced - 1, '\x55');
  if (!c.Send(head) || !c.Send(body)) return;
  while (c.Pause(100ms)) {
  }
}

struct Protocol {
  const char* name;
  bool http2;
};
void PrintTo(const Protocol& p, std::ostream* os) { *os << p.name; }

class PosterBytes : public ::testing::TestWithParam<Protocol> {};

TEST_P(PosterBytes, StalledPostersHoldNoMoreThanTheBudget) {
  TestCertificate certificate;
  std::vector<std::unique_ptr<HostileServer>> hosts;
  std::unique_ptr<Http2Front> front;
  std::vector<std::string> bases;
  if (GetParam().http2) {
    if (!certificate.Made()) GTEST_SKIP() << "the openssl program makes the test's certificate";
    hosts.push_back(std::make_unique<HostileServer>(SendAndStall));
    front = std::make_unique<Http2Front>(certificate, hosts[0]->Port(), kPosters);
    if (!front->Running()) GTEST_SKIP() << "nghttpx is not installed (Debian package nghttp2-proxy)";
    bases.push_back(front->Base());
  } else {
    for (int i = 0; i < kHosts; ++i) {
      hosts.push_back(std::make_unique<HostileServer>(SendAndStall));
      bases.push_back(hosts.back()->Base());
    }
  }
  HostileServer good([](HostileConnection& c) { c.Send(HostileServer::Response("small poster", "image/png")); });

  Context ctx;
  ctx.ui = std::make_shared<ControlModel>();
  ctx.effects = std::make_shared<RecordingEffects>();
  ctx.workers = std::make_shared<Workers>();
  ctx.transfers = MakeTransfers(ctx.workers, GetParam().http2 ? certificate.CertFile() : std::string());
  ControlModel& ui = *ctx.ui;

  const std::int64_t idle = ResidentBytes();
  ListLoad stalled = ui.BeginLoad(names::ResultsList);
  auto posters = RowPosters::Create(ctx, stalled, [] {});
  for (int i = 0; i < kPosters; ++i)
    posters->Add(ui.AppendRow(stalled), bases[i % bases.size()] + "/p" + std::to_string(i) + ".jpg");
  posters->Close();

  // Long enough for the budget to fill and its stalled holders to be given up.
  std::int64_t peakGrowth = 0, peakHeld = 0;
  for (auto end = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(20ms);
    peakGrowth = std::max(peakGrowth, ResidentBytes() - idle);
    peakHeld = std::max(peakHeld, ctx.posterBytes->Held());
  }
  RecordProperty("peak_resident_growth_mib", std::to_string(peakGrowth >> 20));
  RecordProperty("peak_budget_held_mib", std::to_string(peakHeld >> 20));
  std::printf("%s: resident memory grew by %lld MiB at most; the budget held %lld MiB at most; %zu posters still stalled\n",
              GetParam().name, static_cast<long long>(peakGrowth >> 20), static_cast<long long>(peakHeld >> 20),
              ctx.transfers->UnderWay());

  EXPECT_LE(peakHeld, kPosterBytesBudget);
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory in quarantine
  EXPECT_LE(peakGrowth, kPosterBytesBudget + (48LL << 20));
#endif
  // Only those that fit the budget are left; none got a picture.
  EXPECT_LE(ctx.transfers->UnderWay(), static_cast<std::size_t>(kPosterBytesBudget / (kAnnounced - 1)));
  for (int i = 0; i < kPosters; ++i) ASSERT_TRUE(ui.RowPicture(names::ResultsList, i).empty()) << i;

  // Another list's posters come while those stall.
  ListLoad later = ui.BeginLoad(names::HistoryList);
  auto settled = std::make_shared<std::promise<void>>();
  auto more = RowPosters::Create(ctx, later, [settled] { settled->set_value(); });
  for (int i = 0; i < 5; ++i) more->Add(ui.AppendRow(later), good.Base() + "/q" + std::to_string(i) + ".png");
  more->Close();
  // Every row settled, in whatever order their transfers end.
  ASSERT_EQ(settled->get_future().wait_for(5s), std::future_status::ready);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ui.RowPicture(names::HistoryList, i), "small poster") << i;

  ctx.workers->Shutdown();
  EXPECT_EQ(ctx.posterBytes->Held(), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PosterBytes,
                         ::testing::Values(Protocol{"http1", false}, Protocol{"http2", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yz::testing
