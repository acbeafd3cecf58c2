/*
 * Keeps connections opened ahead of time for reuse. Socket hands out a socket for a libcurl
 * address, preferring one already connected to that address, and Closed takes it back. Learn ties
 * an origin to the address a held socket was opened for. OpenAheadSoon queues origins from any
 * thread, and OpenDue later connects non-blocking sockets to their learnt addresses, as many as
 * the last peak held at once, up to cap_. Waiting sockets are closed after kKeptAhead or when
 * found broken, and one mutex guards every map and count.
 */
#include "net/connection_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "net/parsed_url.h"

namespace yz::net {
namespace {

using Clock = std::chrono::steady_clock;

// Connected, nothing to read yet and not closed by the peer: a request can go.
bool ReadyToSend(curl_socket_t s) {
  // Asks for write, read and peer hang-up without waiting; only a bare POLLOUT counts, so any
  // readable data, hang-up or error rules the socket out.
  pollfd p{s, POLLOUT | POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) != 1) return false;
  if (p.revents != POLLOUT) return false;
  // SO_ERROR catches a connect that failed even though the socket reports writable.
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Still connecting: no event yet.
bool Connecting(curl_socket_t s) {
  // poll returning zero means no event at all, as for a connect still under way; errors and
  // hang-ups raise events and so count as not connecting.
  pollfd p{s, POLLOUT | POLLIN | POLLRDHUP, 0};
  return poll(&p, 1, 0) == 0;
}

}  // namespace

std::string OriginOf(const std::string& url) {
  ParsedUrl parsed(url, 0);
  if (!parsed.Ok()) return {};
  auto scheme = parsed.Get(CURLUPART_SCHEME);
  auto host = parsed.Get(CURLUPART_HOST);
  auto port = parsed.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return {};
  return *scheme + "://" + *host + ":" + *port;
}

// Only sockets waiting ahead are closed; held sockets are left to whoever holds them.
ConnectionPool::~ConnectionPool() { CloseAhead(); }

// The raw address bytes followed by family, socket type and protocol, each as one char.
ConnectionPool::Key ConnectionPool::KeyOf(const Address& a) {
  Key key(reinterpret_cast<const char*>(&a.storage), a.length);
  key += static_cast<char>(a.family);
  key += static_cast<char>(a.socktype);
  key += static_cast<char>(a.protocol);
  return key;
}

ConnectionPool::Address ConnectionPool::Copy(const curl_sockaddr& address) {
  Address a;
  a.family = address.family;
  a.socktype = address.socktype;
  a.protocol = address.protocol;
  // The length is capped at the storage's size, and the key then uses that capped length.
  a.length = std::min<socklen_t>(address.addrlen, sizeof a.storage);
  std::memcpy(&a.storage, &address.addr, a.length);
  return a;
}

curl_socket_t ConnectionPool::Socket(const curl_sockaddr& address, bool& connected) {
  connected = false;
  const Address copy = Copy(address);
  const Key key = KeyOf(copy);
  std::lock_guard lock(mutex_);
  // emplace keeps the first copy stored under a key; later ones carry the same bytes.
  addresses_.emplace(key, copy);
  Entry& entry = entries_[key];
  DropStaleLocked(entry, Clock::now());
  curl_socket_t s = CURL_SOCKET_BAD;
  // Waiting sockets are tried oldest first: the first ready one is taken, ones still connecting
  // stay, and broken ones are closed and dropped.
  for (auto it = entry.ahead.begin(); it != entry.ahead.end();) {
    if (ReadyToSend(it->first)) {
      s = it->first;
      entry.ahead.erase(it);
      connected = true;
      ++takenAhead_;
      break;
    }
    if (Connecting(it->first)) {
      ++it;
    } else {
      close(it->first);  // refused, reset or closed by the server meanwhile
      it = entry.ahead.erase(it);
    }
  }
  // With none ready, a fresh blocking socket is made; a failed socket() returns CURL_SOCKET_BAD
  // without touching the counts.
  if (s == CURL_SOCKET_BAD) s = socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
  if (s == CURL_SOCKET_BAD) return s;
  // held counts the sockets now out for this address, and peak the most held at once since the
  // last open-ahead, which the next OpenAheadLocked aims for.
  entry.peak = std::max(entry.peak, ++entry.held);
  held_[s] = key;
  return s;
}

// A socket that Socket never handed out is still closed, but changes no counts.
void ConnectionPool::Closed(curl_socket_t s) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = held_.find(s); it != held_.end()) {
      --entries_[it->second].held;
      held_.erase(it);
    }
  }
  close(s);
}

// False for an empty origin, or for a socket that is not held (never handed out, or already
// Closed).
bool ConnectionPool::Learn(const std::string& origin, curl_socket_t socket) {
  if (origin.empty()) return false;
  std::lock_guard lock(mutex_);
  const auto held = held_.find(socket);
  if (held == held_.end()) return false;
  const auto address = addresses_.find(held->second);
  if (address == addresses_.end()) return false;
  origins_[origin] = address->second;
  return true;
}

void ConnectionPool::OpenAheadSoon(const std::string& origin) {
  std::lock_guard lock(mutex_);
  due_.push_back(origin);
  anyDue_ = true;
}

void ConnectionPool::OpenDue() {
  // The flag lets most calls skip the mutex; it is cleared before the queue is taken, so an origin
  // queued afterwards is either taken now or sets the flag again. Origins never learnt are
  // dropped.
  if (!anyDue_.exchange(false)) return;
  std::lock_guard lock(mutex_);
  for (const std::string& origin : std::exchange(due_, {})) {
    if (auto known = origins_.find(origin); known != origins_.end()) OpenAheadLocked(known->second);
  }
}

void ConnectionPool::OpenAheadLocked(const Address& a) {
  Entry& entry = entries_[KeyOf(a)];
  DropStaleLocked(entry, Clock::now());
  // The first open for an address aims at kFirstWant, later ones at the peak since the previous
  // open, capped at cap_; e.g. peak 4, one held and one waiting gives 4 - 1 - 1 = 2 new sockets,
  // and peak then restarts from the one held.
  const int target = std::min(cap_, entry.seen ? entry.peak : kFirstWant);
  entry.seen = true;
  entry.peak = entry.held;
  for (int n = target - entry.held - static_cast<int>(entry.ahead.size()); n > 0; --n) {
    // Non-blocking, so connect returns at once with EINPROGRESS; any other failure stops opening
    // further sockets this round.
    curl_socket_t s = socket(a.family, a.socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.protocol);
    if (s == CURL_SOCKET_BAD) return;
    if (connect(s, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0 && errno != EINPROGRESS) {
      close(s);
      return;
    }
    entry.ahead.emplace_back(s, Clock::now());
    ++openedAhead_;
  }
}

void ConnectionPool::DropStaleLocked(Entry& entry, Clock::time_point now) {
  // Waiting sockets are appended in time order, so the stale ones are all at the front.
  while (!entry.ahead.empty() && now - entry.ahead.front().second > kKeptAhead) {
    close(entry.ahead.front().first);
    entry.ahead.pop_front();
  }
}

void ConnectionPool::CloseAhead() {
  std::lock_guard lock(mutex_);
  for (auto& [key, entry] : entries_) {
    for (auto& [s, since] : entry.ahead) close(s);
    entry.ahead.clear();
  }
}

int ConnectionPool::Ahead() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [key, entry] : entries_) n += static_cast<int>(entry.ahead.size());
  return n;
}

long ConnectionPool::OpenedAhead() const {
  std::lock_guard lock(mutex_);
  return openedAhead_;
}

long ConnectionPool::TakenAhead() const {
  std::lock_guard lock(mutex_);
  return takenAhead_;
}

}  // namespace yz::net
