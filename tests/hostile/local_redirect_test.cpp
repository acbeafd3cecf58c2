// A redirect from a public origin into the local network is not followed;
// the loopback servers here stand for both, the origin judged as public
// through the request's test switch.
#include <gtest/gtest.h>

#include "hostile_server.h"
#include "net/fetch.h"

namespace yz::testing {
namespace {

TEST(LocalRedirect, PublicOriginCannotSteerTheClientAtLocalServices) {
  HostileServer canary([](HostileConnection& c) { c.Send(HostileServer::Response("secret")); });
  const std::string port = std::to_string(canary.Port());
  HostileServer portal([&](HostileConnection& c) {
    const std::string target = c.Path() == "/by-name" ? "http://localhost:" + port + "/meta"
                                                      : "http://127.0.0.1:" + port + "/meta";
    c.Send("HTTP/1.1 302 Found\r\nLocation: " + target +
           "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
  });
  for (const char* path : {"/by-address", "/by-name"}) {
    SCOPED_TRACE(path);
    FetchPageOptions o;
    o.originCountsAsPublic = true;
    // The redirecting response is the answer; the client has already
    // passed over its body, as it does for every redirect it follows.
    EXPECT_EQ(FetchPage(portal.Base() + path, o), "");
    EXPECT_EQ(o.outcome.status, net::RequestStatus::Ok);
    EXPECT_EQ(o.statusText, "302 Found");
    EXPECT_NE(o.redirectTarget.find(":" + port + "/meta"), Text::npos);

    FetchPageInetOptions inet;
    inet.originCountsAsPublic = true;
    FetchPageInet(portal.Base() + path, inet);
    EXPECT_EQ(inet.outcome.status, net::RequestStatus::Ok);
  }
  EXPECT_EQ(canary.ConnectionCount(), 0);

  // A local origin (the sample portal, a portal on the home network) still
  // leads wherever it redirects.
  FetchPageOptions local;
  EXPECT_EQ(FetchPage(portal.Base() + "/by-address", local), "secret");
  EXPECT_EQ(canary.ConnectionCount(), 1);
}

}  // namespace
}  // namespace yz::testing
