// Connections opened ahead go toward the address a page's request went out
// on. A name may resolve to several addresses, and libcurl tries more than
// one (happy eyeballs): the ones that lost the race, a private address
// among them, get none.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "loopback_socket.h"
#include "net/connection_pool.h"

namespace yz::net {
namespace {

curl_sockaddr LoopbackAt(int port) {
  curl_sockaddr a{};
  a.family = AF_INET;
  a.socktype = SOCK_STREAM;
  a.protocol = IPPROTO_TCP;
  a.addrlen = sizeof(sockaddr_in);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  in.sin_port = htons(static_cast<std::uint16_t>(port));
  static_assert(sizeof in <= sizeof a.addr);
  std::memcpy(&a.addr, &in, sizeof in);
  return a;
}

// Connections the listener takes, up to `most`: the first within `wait`,
// each next one within a tenth of it.
int Accepted(int listener, int most, std::chrono::milliseconds wait) {
  int n = 0;
  pollfd p{listener, POLLIN, 0};
  while (n < most && ::poll(&p, 1, static_cast<int>(n == 0 ? wait.count() : wait.count() / 10)) == 1) {
    const int s = ::accept(listener, nullptr, nullptr);
    if (s < 0) break;
    ::close(s);
    ++n;
  }
  return n;
}

TEST(ConnectionPool, OpensAheadOnlyTowardTheAddressTheRequestUsed) {
  int usedPort = 0, lostPort = 0;
  const int used = testing::ListenOnLoopback(usedPort);
  const int lost = testing::ListenOnLoopback(lostPort);
  ASSERT_GE(used, 0);
  ASSERT_GE(lost, 0);
  ConnectionPool pool(ConnectionPool::kFirstWant);
  const std::string origin = "http://portal.test:80";
  // Both addresses tried for the name, the winner first; the loser was the
  // last socket opened.
  bool connected = false;
  const curl_socket_t winner = pool.Socket(LoopbackAt(usedPort), connected);
  const curl_socket_t loser = pool.Socket(LoopbackAt(lostPort), connected);
  ASSERT_NE(winner, CURL_SOCKET_BAD);
  ASSERT_NE(loser, CURL_SOCKET_BAD);
  EXPECT_FALSE(pool.Learn(origin, 12345)) << "not one of libcurl's sockets";
  ASSERT_TRUE(pool.Learn(origin, winner));
  pool.OpenAheadSoon(origin);
  pool.OpenDue();
  // Toward the winner: the first page's want, less the socket libcurl holds there.
  EXPECT_EQ(Accepted(used, ConnectionPool::kFirstWant, std::chrono::milliseconds(2000)),
            ConnectionPool::kFirstWant - 1);
  EXPECT_EQ(Accepted(lost, 1, std::chrono::milliseconds(200)), 0);
  pool.Closed(winner);
  pool.Closed(loser);
  ::close(used);
  ::close(lost);
}

}  // namespace
}  // namespace yz::net
