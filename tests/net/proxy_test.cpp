// Both page requests through a proxy on loopback: the proxy environment read
// as curl reads it, and a proxy the caller names beating it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "loopback_proxy.h"
#include "net/fetch.h"
#include "test_portal.h"
#include "tls_front.h"

namespace yz {
namespace {

using testing::LoopbackProxy;
using testing::TestPortal;

// The proxy variables as a case sets them, the others unset; restored after.
class ProxyEnvironment {
 public:
  static constexpr const char* kNames[] = {"http_proxy",  "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                                           "all_proxy",   "no_proxy",    "NO_PROXY",    "HTTP_PROXY"};
  explicit ProxyEnvironment(const std::vector<std::pair<std::string, std::string>>& set) {
    for (const char* name : kNames) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(name);
    }
    for (const auto& [name, value] : set) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~ProxyEnvironment() {
    for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Proxy, EnvironmentThenOptionBothRequests) {
  TestPortal portal;
  ASSERT_TRUE(portal.Started());
  LoopbackProxy fromEnvironment, fromOption;
  // A name that only the proxies resolve (to 127.0.0.1): an answer proves the way it took.
  const std::string viaName = "http://portal.test:" + std::to_string(portal.Port()) + "/notice.html";
  const std::string viaLoopback = portal.Url("/notice.html");
  const std::string env = fromEnvironment.Address(), option = fromOption.Address();
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::optional<Text> proxy;
    std::string address;
    int environmentLines, optionLines;  // requests each proxy sees, per request
    bool answered;
  };
  for (const Case& c : {
           Case{"http_proxy", {{"http_proxy", env}}, std::nullopt, viaName, 1, 0, true},
           Case{"ALL_PROXY", {{"ALL_PROXY", env}}, std::nullopt, viaName, 1, 0, true},
           Case{"upper_case_HTTP_PROXY_is_not_read", {{"HTTP_PROXY", env}}, std::nullopt, viaLoopback, 0, 0, true},
           Case{"https_proxy_is_not_for_http", {{"https_proxy", env}}, std::nullopt, viaLoopback, 0, 0, true},
           Case{"no_proxy_names_the_host", {{"http_proxy", env}, {"no_proxy", "127.0.0.1"}}, std::nullopt,
                viaLoopback, 0, 0, true},
           Case{"option_beats_environment", {{"http_proxy", env}}, Text(option), viaName, 0, 1, true},
           Case{"option_alone", {}, Text(option), viaName, 0, 1, true},
           Case{"no_proxy_does_not_undo_the_option", {{"no_proxy", "*"}, {"NO_PROXY", "*"}}, Text(option), viaName,
                0, 1, true},
           Case{"empty_option_goes_direct", {{"http_proxy", env}, {"ALL_PROXY", env}}, Text(), viaLoopback, 0, 0, true},
           Case{"direct_cannot_find_the_name", {{"http_proxy", env}}, Text(), viaName, 0, 0, false},
       }) {
    SCOPED_TRACE(c.name);
    ProxyEnvironment environment(c.environment);
    const std::size_t envBefore = fromEnvironment.RequestLines().size();
    const std::size_t optionBefore = fromOption.RequestLines().size();
    FetchPageOptions page;
    page.proxy = c.proxy;
    const Text text = FetchPage(c.address, page);
    FetchPageInetOptions inet;
    inet.proxy = c.proxy;
    const Bytes bytes = FetchPageInet(c.address, inet);
    EXPECT_EQ(page.outcome.Ok(), c.answered) << page.statusText;
    EXPECT_EQ(inet.outcome.Ok(), c.answered);
    EXPECT_EQ(!text.empty(), c.answered);
    EXPECT_EQ(!bytes.empty(), c.answered);
    const std::vector<std::string> envLines = fromEnvironment.RequestLines();
    const std::vector<std::string> optionLines = fromOption.RequestLines();
    EXPECT_EQ(envLines.size() - envBefore, 2u * c.environmentLines);
    EXPECT_EQ(optionLines.size() - optionBefore, 2u * c.optionLines);
    for (std::size_t i = envBefore; i < envLines.size(); ++i)
      EXPECT_EQ(envLines[i], "GET " + c.address + " HTTP/1.1");
    for (std::size_t i = optionBefore; i < optionLines.size(); ++i)
      EXPECT_EQ(optionLines[i], "GET " + c.address + " HTTP/1.1");
  }
}

// A proxy that cannot be reached is named as the cause, not the portal.
TEST(Proxy, DeadProxyIsNamed) {
  TestPortal portal;
  ASSERT_TRUE(portal.Started());
  ProxyEnvironment environment({});
  const std::string dead = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  FetchPageOptions page;
  page.proxy = Text(dead);
  FetchPage(portal.Url("/notice.html"), page);
  EXPECT_EQ(page.outcome.status, net::RequestStatus::ProxyFailed);
  EXPECT_EQ(page.outcome.detail.rfind(dead, 0), 0u) << page.outcome.detail;
  // Credentials in the proxy's address are not repeated.
  FetchPageInetOptions inet;
  inet.proxy = Text("http://user:secret@127.0.0.1:" + dead.substr(dead.rfind(':') + 1));
  FetchPageInet(portal.Url("/notice.html"), inet);
  EXPECT_EQ(inet.outcome.status, net::RequestStatus::ProxyFailed);
  EXPECT_EQ(inet.outcome.detail.find("secret"), std::string::npos) << inet.outcome.detail;
}

}  // namespace
}  // namespace yz
