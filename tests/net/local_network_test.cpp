#include "net/local_network.h"

#include <gtest/gtest.h>

namespace yz::net {
namespace {

TEST(LocalNetwork, RedirectsFromOutsideStayOutOfTheLocalNetwork) {
  struct Case {
    const char* origin;
    const char* target;
    bool followed;
  };
  const Case cases[] = {
      // Public origin into loopback, link-local (cloud metadata) and private space.
      {"93.184.216.34", "127.0.0.1", false},
      {"93.184.216.34", "127.8.9.10", false},
      {"93.184.216.34", "::1", false},
      {"93.184.216.34", "169.254.169.254", false},
      {"93.184.216.34", "fe80::1", false},
      {"93.184.216.34", "fe80::1%eth0", false},
      {"93.184.216.34", "10.1.2.3", false},
      {"93.184.216.34", "172.16.0.1", false},
      {"93.184.216.34", "172.31.255.255", false},
      {"93.184.216.34", "192.168.1.1", false},
      {"93.184.216.34", "100.64.0.1", false},
      {"93.184.216.34", "fd00::1", false},
      {"93.184.216.34", "0.0.0.0", false},
      {"93.184.216.34", "::", false},
      // The local network written in IPv6 forms that carry an IPv4 address.
      {"2001:db8::1", "::ffff:127.0.0.1", false},
      {"2001:db8::1", "::ffff:169.254.169.254", false},
      {"2001:db8::1", "::127.0.0.1", false},
      {"2001:db8::1", "64:ff9b::a00:1", false},
      {"2001:db8::1", "2002:c0a8:101::1", false},
      // Not a numeric address at all: not trusted.
      {"93.184.216.34", "localhost", false},
      {"93.184.216.34", "", false},
      // Public to public, and a local origin anywhere.
      {"93.184.216.34", "151.101.1.69", true},
      {"93.184.216.34", "172.32.0.1", true},
      {"93.184.216.34", "2606:4700::1111", true},
      {"93.184.216.34", "::ffff:8.8.8.8", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "192.168.1.1", true},
      {"::1", "127.0.0.1", true},
      {"192.168.1.5", "93.184.216.34", true},
      // An origin that cannot be judged is no local one.
      {"", "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " -> " + c.target);
    EXPECT_EQ(MayFollowRedirect(c.origin, c.target), c.followed);
  }
}

}  // namespace
}  // namespace yz::net
