// Each way a request can end has its own status, and the numbered message
// FetchPage reports is made from it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hostile_server.h"
#include "net/fetch.h"
#include "test_portal.h"
#include "tls_front.h"

namespace yz::testing {
namespace {

using namespace yz::literals;
using namespace std::chrono_literals;
using net::RequestStatus;

TEST(RequestOutcome, EachEndingHasItsStatusAndMessage) {
  TestPortal portal;
  HostileServer hostile([](HostileConnection& c) {
    const std::string path = c.Path();
    if (path == "/silent") {
      // Holds the connection unanswered for three seconds, longer than the one-second time-out set
      // below, so FetchPage gives up as TimedOut before any status line arrives.
      c.Pause(3s);
    } else if (path == "/close") {
      // Closes without a byte.
    } else if (path == "/reset-body") {
      // Announces 100 bytes but sends only the four of "half", then resets; the case expects
      // BodyBroken with those four bytes still returned as the page.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
      c.Pause(50ms);
      c.Reset();
    } else if (path == "/stall-body") {
      // Sends the same short body but then stalls instead of resetting. Because headers already
      // came, the time-out is reported as 713 rather than the 712 of the silent server.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
      c.Pause(3s);
    } else if (path == "/to-file") {
      // The redirect leads to a file address, so the request must end as RefusedScheme rather than
      // follow it.
      c.Send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
    } else {
      // Every other path, such as "/loop", redirects to itself with an x appended (/loop, /loopx,
      // /loopxx and so on), so the chain never ends and the client's redirect limit gives
      // TooManyRedirects.
      c.Send("HTTP/1.1 302 Found\r\nLocation: " + path + "x\r\nContent-Length: 0\r\n"
             "Connection: close\r\n\r\n");
    }
  });
  struct Case {
    const char* name;
    Text address;
    RequestStatus status;
    Text statusText;
    Text page;
    // FetchPageInet reads the address the same way and ends the same way
    // (it has no time-out of its own to shorten, and assumes http).
    bool inetAlike = true;
  };
  // A port where nothing listens.
  const Text closed = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/";
  // The message follows the stage as well as the status: RefusedScheme gives 701 when the address
  // itself is refused, but 712 when a redirect leads to the file scheme.
  const Case cases[] = {
      {"a page", portal.Url("/_test/nul"), RequestStatus::Ok, "200 OK", "before"},
      {"an error page is a page", portal.Url("/_test/status/404"), RequestStatus::Ok,
       "404 Not Found", "<html><body>status 404</body></html>"},
      {"no scheme", "portal.example/x", RequestStatus::BadAddress, "701 解析URL地址失败!"_gbk, "",
       false},
      {"other scheme", "ftp://127.0.0.1/x", RequestStatus::RefusedScheme,
       "701 解析URL地址失败!"_gbk, ""},
      {"name that does not resolve", "http://portal.invalid/x", RequestStatus::LookupFailed,
       "711 发送请求失败!"_gbk, ""},
      {"nothing listens", closed, RequestStatus::ConnectFailed, "711 发送请求失败!"_gbk, ""},
      {"closed unanswered", hostile.Base() + "/close", RequestStatus::NoResponse,
       "712 服务器未响应!"_gbk, ""},
      {"silent server", hostile.Base() + "/silent", RequestStatus::TimedOut,
       "712 服务器未响应!"_gbk, "", false},
      {"redirect to a file", hostile.Base() + "/to-file", RequestStatus::RefusedScheme,
       "712 服务器未响应!"_gbk, ""},
      {"endless redirects", hostile.Base() + "/loop", RequestStatus::TooManyRedirects,
       "712 服务器未响应!"_gbk, ""},
      {"reset in the body", hostile.Base() + "/reset-body", RequestStatus::BodyBroken,
       "713 读取数据失败!"_gbk, "half"},
      {"stall in the body", hostile.Base() + "/stall-body", RequestStatus::TimedOut,
       "713 读取数据失败!"_gbk, "half", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FetchPageOptions o;
    // One second keeps the silent and stalling cases short, since their servers pause for three.
    o.timeoutSeconds = 1;
    EXPECT_EQ(FetchPage(c.address, o), c.page);
    EXPECT_EQ(o.outcome.status, c.status) << net::StatusName(o.outcome.status);
    EXPECT_EQ(o.statusText, c.statusText);

    // The three cases marked false are skipped here: the address with no scheme, and the two that
    // end by time-out.
    if (c.inetAlike) {
      FetchPageInetOptions inet;
      FetchPageInet(c.address, inet);
      EXPECT_EQ(inet.outcome.status, c.status) << net::StatusName(inet.outcome.status);
    }
  }
}

TEST(RequestOutcome, CappedAndCancelledRequestsSayWhy) {
  TestPortal portal;
  FetchPageOptions capped;
  FetchPage(portal.Url("/_test/huge"), capped);
  // A capped body still counts as answered, while a cancelled request below does not.
  EXPECT_EQ(capped.outcome.status, RequestStatus::BodyCapped);
  EXPECT_TRUE(capped.outcome.Answered());

  std::atomic<bool> cancel{false};
  // The flag is raised after 200 ms while the portal stalls for 5000 ms before sending headers, so
  // only the cancel flag can end the request this early; the thread is joined before the outcome
  // is checked.
  std::thread raise([&] {
    std::this_thread::sleep_for(200ms);
    cancel = true;
  });
  FetchPageOptions cancelled;
  cancelled.cancel = &cancel;
  FetchPage(portal.Url("/_test/stall?ms=5000&headers=0"), cancelled);
  raise.join();
  EXPECT_EQ(cancelled.outcome.status, RequestStatus::Cancelled);
  EXPECT_FALSE(cancelled.outcome.Answered());
}

TEST(RequestOutcome, SetUpFailuresKeepTheirNumbersAndNameThisClient) {
  struct Case {
    net::SetupStep step;
    const char* number;
  };
  const Case cases[] = {
      {net::SetupStep::Library, "700 "},  {net::SetupStep::Session, "702 "},
      {net::SetupStep::Connection, "703 "}, {net::SetupStep::Request, "704 "},
      {net::SetupStep::Timeouts, "705 "}, {net::SetupStep::Credentials, "707 "},
      {net::SetupStep::Redirects, "709 "}, {net::SetupStep::Headers, "710 "},
  };
  for (const Case& c : cases) {
    Text message = net::FailureMessage(net::NotRequested(RequestStatus::SetupFailed, c.step));
    SCOPED_TRACE(TextToUtf8(message));
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the number and its trailing space.
    EXPECT_EQ(message.rfind(c.number, 0), 0u);
    // No component of another platform is named: this program has none of them.
    EXPECT_EQ(message.find("WinHttp"), Text::npos);
  }
}

}  // namespace
}  // namespace yz::testing
