// The poster pool's runners keep their connections open for each other.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "controls/names.h"
#include "portal/poster_pool.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {

class PosterPoolTest : public PortalFixture {};

// Each distinct remote port the server sees counts as one client connection. Twenty fetches must
// use no more connections than kDefaultRunners.
TEST_F(PosterPoolTest, RunnersShareTheirConnections) {
  constexpr int kPosters = 20;
  httplib::Server server;
  server.set_tcp_nodelay(true);
  std::mutex mutex;
  std::set<int> connections;  // client ports
  server.Get(R"(/poster/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex);
      connections.insert(req.remote_port);
    }
    // Holds each answer 20 ms so requests overlap and several runners are busy at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    res.set_content("poster " + std::string(req.matches[1]), "image/png");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  // listen_after_bind blocks, so it runs on its own thread; the loop below waits until it accepts
  // before any Add.
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ListLoad load = ui().BeginLoad(names::ResultsList);
  std::mutex doneMutex;
  std::condition_variable doneCv;
  bool done = false;
  // The callback sets done under doneMutex. The predicate wait below then also catches a notify
  // sent before it starts waiting.
  auto pool = PosterPool::Create(ctx_, load, [&] {
    std::lock_guard lock(doneMutex);
    done = true;
    doneCv.notify_all();
  });
  for (int i = 0; i < kPosters; ++i) {
    int row = ui().AppendRow(load);
    pool->Add(row, "http://127.0.0.1:" + std::to_string(port) + "/poster/" + std::to_string(i));
  }
  // Nothing is added after this; the wait gives the pool ten seconds to call back.
  pool->Close();
  {
    std::unique_lock lock(doneMutex);
    EXPECT_TRUE(doneCv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
  }
  // Row i must hold the body of /poster/i, so no poster landed in another row.
  for (int i = 0; i < kPosters; ++i) EXPECT_EQ(ui().RowPicture(names::ResultsList, i), "poster " + std::to_string(i));
  {
    std::lock_guard lock(mutex);
    EXPECT_LE(connections.size(), static_cast<std::size_t>(PosterPool::kDefaultRunners));
  }
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace yz::testing
