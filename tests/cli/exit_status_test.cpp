// The exit status of yingzhou-cli tells a script what happened, whatever the
// command: found, nothing found, usage, no answer from the network, output
// not written.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "raw_http_server.h"

namespace {

using yz::clitest::CliTest;
using yz::clitest::Lines;
using yz::clitest::Outcome;
using yz::clitest::RunCli;
using yz::clitest::Stdout;

// Nothing listens on port 1 of the loopback address.
const std::string kDeadBase = "http://127.0.0.1:1";

TEST_F(CliTest, ExitStatusTellsFoundNothingAndNoAnswerAlike) {
  struct Case {
    std::vector<std::string> command;
    std::string notice;
    int status;
  };
  const std::vector<Case> cases = {
      {{"catalogue", "tv"}, "/notice.html", 0},
      {{"search", "qingshan"}, "/notice.html", 0},
      {{"details", "tv", "/tv/qs.html"}, "/notice.html", 0},
      {{"sites", "tv", "/tv/qs.html"}, "/notice.html", 0},
      {{"play", "线路1", "http://v.example/a.html"}, "/notice.html", 0},
      {{"check-update"}, "/notice.html", 0},
      {{"check-update"}, "/notice-new.html", 0},
      // The portal answered, with nothing to show or with a message.
      {{"search", "nothing"}, "/notice.html", 1},
      {{"details", "tv", "/tv/none.html"}, "/notice.html", 1},
      {{"sites", "tv", "/tv/none.html"}, "/notice.html", 1},
      {{"check-update"}, "/notice-unmarked.html", 1},
      // An HTTP error page is an answer, not a failed request.
      {{"details", "tv", "/_test/status/404"}, "/notice.html", 1},
      {{"check-update"}, "/_test/status/500", 1},
      // No complete answer: a refused scheme, a body cut short, nobody listening.
      {{"details", "tv", "/_test/redirect?to=ftp://127.0.0.1/x"}, "/notice.html", 3},
      {{"details", "tv", "/_test/stall?ms=200&after=5"}, "/notice.html", 3},
      {{"check-update"}, "/_test/stall?ms=200&after=5", 3},
      {{"check-update"}, "/_test/redirect?to=ftp://127.0.0.1/x", 3},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.command) shown += w + " ";
    SCOPED_TRACE(shown + c.notice);
    Outcome o = Run(c.command, c.notice);
    EXPECT_EQ(o.status, c.status) << o.err;
  }
}

// Exit 3 says why on stderr, one line per failed request naming its address,
// and prints no rows for the page that never came.
TEST(CliExitStatus, AnUnreachablePortalIsThreeNotBlankRows) {
  const std::string refused = ": could not connect to the server";
  struct Case {
    std::vector<std::string> command;
    std::string out;
    std::vector<std::string> err;
  };
  const std::vector<Case> cases = {
      {{"catalogue", "tv"}, "", {"yingzhou-cli: " + kDeadBase + "/dianshi/list" + refused}},
      {{"--json", "catalogue", "variety"}, "", {"yingzhou-cli: " + kDeadBase + "/zongyi/list" + refused}},
      {{"search", "qingshan"},
       "",
       {"message: 网络连接失败，请检查网络后重试！",
        "yingzhou-cli: " + kDeadBase + "/index.php?kw=qingshan&from=" + refused}},
      {{"details", "tv", "/tv/qs.html"}, "", {"yingzhou-cli: " + kDeadBase + "/tv/qs.html" + refused}},
      {{"--json", "details", "tv", "/tv/qs.html"}, "", {"yingzhou-cli: " + kDeadBase + "/tv/qs.html" + refused}},
      // The update check's answer is its verdict, not a row of the page.
      {{"check-update"}, "failed\n", {"yingzhou-cli: " + kDeadBase + "/notice.html" + refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.back());
    std::vector<std::string> args = {"--portal", kDeadBase, "--search-host", kDeadBase,
                                     "--notice", kDeadBase + "/notice.html"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    Outcome o = RunCli(args);
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(Lines(o.err), c.err);
  }
}

TEST_F(CliTest, EachFailedRequestIsNamedWithItsReason) {
  struct Case {
    std::vector<std::string> command;
    std::string notice;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"details", "tv", "/_test/redirect?to=ftp://127.0.0.1/x"}, "/notice.html",
       "yingzhou-cli: " + base_ + "/_test/redirect?to=ftp://127.0.0.1/x: refused: the address, or a redirect, is neither http nor https"},
      {{"check-update"}, "/_test/stall?ms=200&after=5",
       "yingzhou-cli: " + base_ + "/_test/stall?ms=200&after=5: the response broke off part way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0]);
    Outcome o = Run(c.command, c.notice);
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(Lines(o.err), std::vector<std::string>{c.err});
  }
}

// A page whose body broke off part way keeps the rows found in what came of
// it: they are printed beside the reason line, and the status is still 3.
TEST(CliExitStatus, ABodyBrokenOffPartWayKeepsTheRowsThatCame) {
  std::ifstream in(std::string(CLI_FIXTURES) + "/dianshi/list", std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), {});
  const std::size_t blockEnd = page.find("div class=\"b-ifradjx");
  ASSERT_NE(blockEnd, std::string::npos);
  // The list's block came whole, the rest of the page never did.
  yz::testing::RawHttpServer server([&](const yz::testing::RawRequest&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" +
           page.substr(0, blockEnd + 25);
  });
  Outcome o = RunCli({"--portal", server.Base(), "catalogue", "tv"});
  EXPECT_EQ(o.status, 3);
  std::vector<std::string> rows = Lines(o.out);
  ASSERT_EQ(rows.size(), 2u) << o.out;
  EXPECT_EQ(rows[0].rfind("更新至3集  青山\t", 0), 0u) << rows[0];
  EXPECT_EQ(Lines(o.err),
            std::vector<std::string>{"yingzhou-cli: " + server.Base() + "/dianshi/list: the response broke off part way"});
}

TEST_F(CliTest, AFullDiskIsFourAndSaidOnStderr) {
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"catalogue", "tv"}, {"--json", "search", "qingshan"}, {"--help"}}) {
    SCOPED_TRACE(command[0]);
    Outcome o = Run(command, "/notice.html", Stdout::DevFull);
    EXPECT_EQ(o.status, 4);
    EXPECT_NE(o.err.find("cannot write standard output"), std::string::npos) << o.err;
  }
}

TEST_F(CliTest, AClosedPipeEndsQuietly) {
  Outcome o = Run({"catalogue", "tv"}, "/notice.html", Stdout::ClosedPipe);
  EXPECT_EQ(o.err, "");
  // As a pipeline's writer: ended by SIGPIPE, not an error status of ours.
  EXPECT_EQ(o.signal, SIGPIPE);
}

TEST_F(CliTest, OptionsTakeBothFormsAndStopAtDoubleDash) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string firstLine;
  };
  const std::string qs = "\t青山\\r\\n\\r\\n集数： 全3集\\r\\n\\r\\n类型： 电视剧\t" + base_ + "/img/none.jpg\t" +
                         base_ + "/tv/qs.html\t2\t青山";
  const std::vector<Case> cases = {
      {{"--portal=" + base_, "--search-host=" + base_, "search", "qingshan"}, 0, qs},
      {{"--portal", base_, "search", "--search-host", base_, "qingshan"}, 0, qs},
      // After "--" a title may start with '-'.
      {{"--search-host=" + base_, "search", "--", "-qingshan"}, 0,
       "\t-青山\\r\\n\\r\\n类型： 电影\t" + base_ + "/img/none.jpg\t" + base_ + "/m/dash.html\t1\t-青山"},
      {{"--version"}, 0, "yingzhou-cli " YZ_VERSION},
      {{"search", "-h"}, 0, "Usage: yingzhou-cli [OPTION]... COMMAND ARG..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Outcome o = RunCli(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.firstLine);
  }
}

TEST_F(CliTest, VersionIsTheOneTheUpdateCheckComparesWith) {
  // notice.html names the version this build calls current.
  ASSERT_EQ(Run({"check-update"}).out, "up-to-date\n");
  Outcome version = RunCli({"--version"});
  Outcome notice = RunCli({"--json", "--notice", base_ + "/notice.html", "check-update"});
  EXPECT_EQ(version.out, "yingzhou-cli " YZ_VERSION "\n");
  EXPECT_NE(notice.out.find("\"version\":\"" YZ_VERSION "\""), std::string::npos) << notice.out;
}

}  // namespace
