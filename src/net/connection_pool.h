// Connections opened ahead of the requests that will use them. While a list
// page loads, sockets toward its host connect; the posters that follow are
// handed them through libcurl's open-socket hook instead of connecting then.
// Nothing is sent on a socket opened ahead: connecting is not requesting.
//
// It also counts the sockets libcurl holds to each address (in use or kept
// for reuse, through its open- and close-socket hooks), so that opening
// ahead tops up what is there, and the most it held at once between two
// pages toward an address: the next page there opens that many. (Over
// HTTP/2 that is the one connection, so nothing more opens.)
#pragma once

#include <curl/curl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace yz::net {

class ConnectionPool {
 public:
  // Connections toward a first page's host with its own, before a load has
  // shown how many its posters take.
  static constexpr int kFirstWant = 16;
  // A socket opened ahead and not taken by then is closed.
  static constexpr std::chrono::seconds kKeptAhead{5};

  // `hostConnections`: the cap on connections to one address.
  explicit ConnectionPool(int hostConnections) : cap_(hostConnections) {}
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // A socket for libcurl toward `address`: one opened ahead and connected by
  // now (`connected` true), else a new one for libcurl to connect. Counted
  // as libcurl's until Closed().
  curl_socket_t Socket(const curl_sockaddr& address, bool& connected);
  // libcurl closes a socket of its own (its close-socket hook).
  void Closed(curl_socket_t socket);

  // Notes that `origin` ("scheme://host:port") is reached at the address of
  // `socket`, one of libcurl's from Socket(): the connection a request went
  // out on, not every address tried for the name. False when the socket is
  // not one of them.
  bool Learn(const std::string& origin, curl_socket_t socket);
  // Marks `origin` for the next OpenDue(): a page's request is sent first,
  // and its posters' connections open right after it.
  void OpenAheadSoon(const std::string& origin);
  // For every origin marked since the last call whose address is known:
  // opens sockets toward it until libcurl's and those ahead make what the
  // last page's load there held at most (kFirstWant the first time), within
  // the cap.
  void OpenDue();

  // Closes every socket opened ahead and not taken.
  void CloseAhead();
  // Sockets opened ahead and not taken yet, toward every address.
  int Ahead() const;
  // Sockets opened ahead so far, and those of them handed to libcurl.
  long OpenedAhead() const;
  long TakenAhead() const;

 private:
  struct Address {
    int family = 0, socktype = 0, protocol = 0;
    sockaddr_storage storage{};
    socklen_t length = 0;
  };
  struct Entry {
    int held = 0;  // libcurl's sockets toward it
    int peak = 0;  // the most it held at once since the last opening ahead
    bool seen = false;  // a page toward it opened ahead before
    std::deque<std::pair<curl_socket_t, std::chrono::steady_clock::time_point>> ahead;
  };
  using Key = std::string;
  static Key KeyOf(const Address& address);
  static Address Copy(const curl_sockaddr& address);
  void OpenAheadLocked(const Address& address);
  void DropStaleLocked(Entry& entry, std::chrono::steady_clock::time_point now);

  const int cap_;
  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
  std::map<Key, Address> addresses_;  // of every key in entries_
  std::map<curl_socket_t, Key> held_;
  std::map<std::string, Address> origins_;
  std::vector<std::string> due_;
  std::atomic<bool> anyDue_{false};  // asked on every wake without the lock
  long openedAhead_ = 0;
  long takenAhead_ = 0;
};

// "scheme://host:port" of an absolute address; empty when it has none.
std::string OriginOf(const std::string& url);

}  // namespace yz::net
