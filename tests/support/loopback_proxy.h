// A small HTTP proxy on 127.0.0.1 for tests: it forwards plain requests
// ("GET http://host:port/x") and tunnels CONNECT, and reaches every host
// named at 127.0.0.1 on the port named, so that a request for
// http://portal.test:PORT/ can only arrive through it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace yz::testing {

class LoopbackProxy {
 public:
  LoopbackProxy();
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  int Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The request line of every request that came, in order
  // ("GET http://portal.test:8080/x HTTP/1.1", "CONNECT portal.test:8443 HTTP/1.1").
  std::vector<std::string> RequestLines() const;

 private:
  void Serve();
  void Handle(int client);

  int listener_ = -1;
  int port_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::thread> connections_;  // under mutex_
  std::thread thread_;
};

}  // namespace yz::testing
