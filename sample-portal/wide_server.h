// A cpp-httplib server that serves many connections at once: a thread for
// each of up to kThreads connections and a listen backlog of kBacklog, so a
// client opening a burst of connections never waits for a retransmitted SYN
// (the library's own backlog is 5).
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <string>

namespace yz {

class WideServer : public httplib::Server {
 public:
  static constexpr int kThreads = 64;
  static constexpr int kBacklog = 512;

  explicit WideServer(int threads = kThreads) {
    new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Connections stay open for a whole burst of requests and the next one.
    set_keep_alive_max_count(1000);
  }

  // Binds to `port` on `host` (0: any free port) and widens the backlog;
  // returns the port, or -1.
  int Bind(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // Listening again on a listening socket only changes its backlog.
    if (bound > 0) ::listen(svr_sock_, kBacklog);
    return bound;
  }
};

}  // namespace yz
