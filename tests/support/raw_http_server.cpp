/*
 * Runs a test HTTP server on a loopback port that handles one connection at a time. A background
 * thread polls the listener and reads each request until its head and Content-Length body have
 * arrived or five seconds have passed. It records the request under mutex_, sends back whatever
 * the responder returns, and closes the connection. The destructor sets stop_ and joins that
 * thread before closing the listener, so Serve never polls a closed socket.
 */
#include "raw_http_server.h"

#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace yz::testing {
namespace {

constexpr int kPollMs = 20;
constexpr auto kReadLimit = std::chrono::seconds(5);

// Content-Length of a request head, 0 when absent.
std::size_t ContentLength(const std::string& head) {
  std::string lower;
  for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto pos = lower.find("\r\ncontent-length:");
  if (pos == std::string::npos) return 0;
  // The whole head is lowercased so the header name matches in any case, and the leading CRLF
  // keeps the request line from matching. The offset 17 skips the 17 characters of that search
  // string; strtoul skips any spaces after the colon.
  return std::strtoul(lower.c_str() + pos + 17, nullptr, 10);
}

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

}  // namespace

std::string RawHttpServer::Response(const std::string& status,
                                    const std::vector<std::string>& headers,
                                    const std::string& body) {
  std::string r = "HTTP/1.1 " + status + "\r\n";
  for (const auto& h : headers) r += h + "\r\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return r + body;
}

RawHttpServer::RawHttpServer(Responder responder) : responder_(std::move(responder)) {
  if (!responder_) {
    responder_ = [](const RawRequest&) { return Response("200 OK", {}, "ok"); };
  }
  listener_ = ListenOnLoopback(port_);
  // With no socket, no thread is started.
  if (listener_ < 0) return;
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::vector<RawRequest> RawHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

RawRequest RawHttpServer::LastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? RawRequest{} : requests_.back();
}

void RawHttpServer::Serve() {
  while (!stop_) {
    // The 20 ms poll lets the loop see stop_ rather than block in accept.
    if (!WaitReadable(listener_, kPollMs)) continue;
    int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Handle(connection);
    ::close(connection);
  }
}

void RawHttpServer::Handle(int connection) {
  std::string data;
  std::size_t headEnd = std::string::npos;
  std::size_t wanted = 0;
  auto deadline = std::chrono::steady_clock::now() + kReadLimit;
  char buffer[16384];
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    // With the head ending at 10 and wanted 5, reading stops once 19 bytes are in; bytes beyond
    // that are dropped.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
    if (!WaitReadable(connection, kPollMs)) continue;
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos)
      wanted = ContentLength(data.substr(0, headEnd + 2));
  }
  // A head that never completed is neither recorded nor answered.
  if (headEnd == std::string::npos) return;
  RawRequest request{data.substr(0, headEnd + 2), data.substr(headEnd + 4, wanted)};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  std::string response = responder_(request);
  for (std::size_t sent = 0; sent < response.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
    ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(connection, SHUT_WR);
}

}  // namespace yz::testing
