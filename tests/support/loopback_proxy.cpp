#include "loopback_proxy.h"

#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace yz::testing {
namespace {

// Every poll waits at most this long, which bounds how late a thread notices stop_.
constexpr int kPollMs = 20;
// A connection with no traffic for this long, while reading the head or while relaying, is
// dropped.
constexpr auto kIdleLimit = std::chrono::seconds(10);

int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Loops over partial sends. MSG_NOSIGNAL makes a send to a closed peer return an error instead of
// raising SIGPIPE; any failure returns false.
bool SendAll(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The port after the last ':' of "host:port" (brackets of an IPv6 literal
// aside); `fallback` when there is none.
int PortOf(const std::string& authority, int fallback) {
  const std::size_t colon = authority.rfind(':');
  // "[::1]:8080" has no ']' after its last ':', so it yields 8080. In "[::1]" the last ':' is
  // inside the brackets and a ']' follows it, so it yields the fallback. A non-numeric port gives
  // atoi's 0.
  if (colon == std::string::npos || authority.find(']', colon) != std::string::npos) return fallback;
  return std::atoi(authority.c_str() + colon + 1);
}

}  // namespace

LoopbackProxy::LoopbackProxy() {
  listener_ = ListenOnLoopback(port_);
  // With no listener no thread starts; the destructor's joinable check covers that.
  if (listener_ < 0) return;
  thread_ = std::thread([this] { Serve(); });
}

LoopbackProxy::~LoopbackProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // The accept thread is already joined, so no new handler threads can appear. Joining outside
  // mutex_ lets handlers still take the lock to record lines.
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& t : connections) t.join();
  if (listener_ >= 0) ::close(listener_);
}

std::vector<std::string> LoopbackProxy::RequestLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LoopbackProxy::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // A timeout or error just loops back to re-check stop_.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, client] { Handle(client); });
  }
}

void LoopbackProxy::Handle(int client) {
  auto idleSince = std::chrono::steady_clock::now();
  std::string head;
  int target = -1;
  char buffer[16384];
  // The request head.
  while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) {
      if (std::chrono::steady_clock::now() - idleSince > kIdleLimit) break;
      continue;
    }
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t lineEnd = head.find("\r\n");
  const std::size_t headEnd = head.find("\r\n\r\n");
  // An incomplete head (idle, closed or stopping) records nothing and leaves target at -1, so the
  // client is just closed.
  if (lineEnd != std::string::npos && headEnd != std::string::npos) {
    const std::string line = head.substr(0, lineEnd);
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    }
    const std::size_t space1 = line.find(' '), space2 = line.rfind(' ');
    const std::string method = line.substr(0, space1);
    const std::string uri = line.substr(space1 + 1, space2 - space1 - 1);
    if (method == "CONNECT") {
      target = ConnectLoopback(PortOf(uri, 443));
      if (target < 0 || !SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n")) {
        SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      } else if (headEnd + 4 < head.size()) {
        SendAll(target, head.substr(headEnd + 4));
      }
    } else if (uri.rfind("http://", 0) == 0) {
      const std::size_t pathStart = uri.find('/', 7);
      const std::string authority = uri.substr(7, pathStart == std::string::npos ? std::string::npos : pathStart - 7);
      const std::string path = pathStart == std::string::npos ? "/" : uri.substr(pathStart);
      target = ConnectLoopback(PortOf(authority, 80));
      // One request per connection: the origin closes after its answer.
      std::string forwarded = method + " " + path + line.substr(space2) + "\r\nConnection: close" +
                              head.substr(lineEnd);
      if (target < 0 || !SendAll(target, forwarded)) {
        SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        if (target >= 0) ::close(target);
        target = -1;
      }
    }
  }
  // Both ways until either side closes.
  idleSince = std::chrono::steady_clock::now();
  while (target >= 0 && !stop_) {
    pollfd p[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
    if (::poll(p, 2, kPollMs) <= 0) {
      if (std::chrono::steady_clock::now() - idleSince > kIdleLimit) break;
      continue;
    }
    idleSince = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 2 && !closed; ++i) {
      // POLLHUP and POLLERR are included so the recv returns 0 or -1 and ends the relay.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
      // A zero-length read means that side closed; it, like a failed forward, ends both
      // directions.
      closed = n <= 0 || !SendAll(p[1 - i].fd, std::string(buffer, static_cast<std::size_t>(n)));
    }
    if (closed) break;
  }
  if (target >= 0) ::close(target);
  ::close(client);
}

}  // namespace yz::testing
