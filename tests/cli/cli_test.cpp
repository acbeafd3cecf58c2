// yingzhou-cli as a user runs it: a real process against fixture pages on
// loopback, checked by its stdout, stderr and exit status.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

using yz::clitest::CliTest;
using yz::clitest::Lines;
using yz::clitest::Outcome;
using yz::clitest::RunCli;

// Every kind prints exactly 30 lines: the page's items first, then padding rows of bare
// separators, with four fields for tv and movies and three for variety. The tv padding row keeps
// the two spaces that join an update note to the title.
TEST_F(CliTest, CataloguePrintsThirtyRowsWithEveryColumn) {
  struct Case {
    const char* kind;
    std::vector<std::string> filled;
    std::string empty;  // the rows past the page's items
  };
  const std::vector<Case> cases = {
      {"tv",
       {"更新至3集  青山\thttp://img.example/qs.jpg\t/tv/qs.html\t青山",
        "  长河\thttp://img.example/ch.jpg\t/tv/ch.html\t长河"},
       "  \t\t\t"},
      {"movies",
       {"血海\thttp://img.example/xh.jpg\t/m/xh.html\t血海",
        "雨巷\thttp://img.example/yb.jpg\t/m/yb.html\t雨巷"},
       "\t\t\t"},
      {"variety", {"周末有约\thttp://img.example/zy.jpg\t/va/zy.html"}, "\t\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Outcome o = Run({"catalogue", c.kind});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    std::vector<std::string> lines = Lines(o.out);
    // A wrong count stops the whole test, since ASSERT returns from the test body.
    ASSERT_EQ(lines.size(), 30u);
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], i < c.filled.size() ? c.filled[i] : c.empty) << "row " << i;
  }
}

TEST_F(CliTest, SearchPrintsSeriesThenMoviesWithEscapedLineBreaks) {
  Outcome o = Run({"search", "qingshan"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // The fields are a blank column, the summary with its line breaks written as backslash-r
  // backslash-n, the picture, the detail address, the category (2 for the series, 1 for the movie)
  // and the title.
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{
                "\t青山\\r\\n\\r\\n集数： 全3集\\r\\n\\r\\n类型： 电视剧\t" + base_ +
                    "/img/none.jpg\t" + base_ + "/tv/qs.html\t2\t青山",
                "\t血海\\r\\n\\r\\n类型： 电影\t" + base_ + "/img/none.jpg\t" + base_ +
                    "/m/xh.html\t1\t血海"}));

  // With no result the run exits 1, prints nothing on stdout, and puts the portal's own message on
  // stderr after "message: ".
  o = Run({"search", "nothing"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "message: 抱歉，没有找到《nothing》换个名字试试吧！\n");
}

// The terminal shows no pictures, so posters that trickle in for minutes do
// not hold its output.
TEST_F(CliTest, SearchDoesNotWaitForPosters) {
  // A portal of its own, since the /trickle/ route must be added before Start. Each poster answer
  // writes one byte every 100 ms until released.
  yz::SamplePortal portal(yz::SamplePortal::Options{CLI_FIXTURES, 0});
  std::atomic<bool> released{false};
  std::atomic<int> posterRequests{0};
  portal.Server().Get(R"(/trickle/.*)", [&](const httplib::Request&, httplib::Response& res) {
    ++posterRequests;
    res.set_chunked_content_provider("image/jpeg", [&](std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (released) {
        sink.done();
        return true;
      }
      return sink.write("x", 1);
    });
  });
  ASSERT_GT(portal.Start(0), 0);
  const std::string base = portal.Base();

  auto start = std::chrono::steady_clock::now();
  Outcome o = RunCli({"--portal", base, "--search-host", base, "search", "trickle"});
  auto took = std::chrono::steady_clock::now() - start;
  // Released only after the run returns, so a client that waited on a poster would not finish. The
  // zero request count shows that no poster was asked for.
  released = true;
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(Lines(o.out).size(), 12u);
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(posterRequests, 0);
}

TEST_F(CliTest, DetailsPrintTheTwoLabels) {
  // A line break inside the summary comes out as backslash-n. The tv path and the search address
  // with category 2 read the same page.
  const std::string cast = "演员：  方甲   李乙\n简介：第一行\\n第二行\n";
  EXPECT_EQ(Run({"details", "tv", "/tv/qs.html"}).out, cast);
  EXPECT_EQ(Run({"details", "search", base_ + "/tv/qs.html", "2"}).out, cast);
  // An unknown page gives exit 1 and both lines empty.
  Outcome o = Run({"details", "movies", "/tv/none.html"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "\n\n");
}

TEST_F(CliTest, SeriesSitesAndEpisodes) {
  Outcome o = Run({"sites", "tv", "/tv/qs.html"});
  EXPECT_EQ(o.out, "\t芒果\n\tPPTV\n");
  EXPECT_EQ(Run({"sites", "search", base_ + "/tv/qs.html", "2"}).out, "\t芒果\n\tPPTV\n");

  // A page without sites gives exit 1, no output, and the portal's message on stderr.
  o = Run({"sites", "tv", "/tv/none.html"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "message: 暂不支持该视频！\n");

  const std::string trimmed =
      "\t青山第1集\thttp://v.example/qs1.html\n\t青山第2集\thttp://v.example/qs2.html\n";
  // The tv form takes a path and search2 takes a whole address; both give the same two episodes.
  EXPECT_EQ(Run({"episodes", "tv", "芒果", "/tv/qs.html", "青山"}).out, trimmed);
  EXPECT_EQ(Run({"episodes", "search2", "芒果", base_ + "/tv/qs.html", "青山"}).out, trimmed);

  // PPTV is listed as a site of this page above, yet it yields no episodes here.
  o = Run({"episodes", "search2", "PPTV", base_ + "/tv/qs.html", "青山"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "message: 暂不支持该视频源！\n");
}

TEST_F(CliTest, SourcesAndIssuesEscapeTabsAndBackslashes) {
  // A tab or a backslash inside a source name comes out as backslash-t or a doubled backslash, so
  // the tab-separated columns hold. The movies form keeps the page's leading spaces and the search
  // form does not.
  EXPECT_EQ(Run({"sources", "movies", "/m/xh.html", "血海"}).out,
            "\t        血海  腾讯\\t视频\\\\高清\thttp://v.example/m/xh.html\n"
            "\t        血海  优酷\thttp://v.example/m/xh2.html\n");
  EXPECT_EQ(Run({"sources", "search", base_ + "/m/xh.html", "血海"}).out,
            "\t血海  腾讯\\t视频\\\\高清\thttp://v.example/m/xh.html\n"
            "\t血海  优酷\thttp://v.example/m/xh2.html\n");

  Outcome o = Run({"sources", "search", base_ + "/tv/none.html", "血海"});
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "message: 暂不支持该视频或该视频还没上映！\n");

  const std::string issue = "\t01-05第1期\thttp://v.example/z/1.html\n";
  EXPECT_EQ(Run({"issues", "variety", "/va/zy.html"}).out, issue);
  EXPECT_EQ(Run({"issues", "search", base_ + "/va/zy.html"}).out, issue);
}

TEST_F(CliTest, PlayJoinsTheLinePrefixAndTheAddress) {
  const std::string page = "http://v.example/a.html?x=1";
  // Each line name picks the path placed just before the page address. 线路1 and 线路3 share a tail,
  // and 线路3 is also checked below for its own address form.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"默认", "/jx/ty.php?url="},
      {"线路1", "/?url="},
      {"线路2", "/sudu/?url="},
      {"线路3", "/?url="},
  };
  for (const auto& [line, tail] : cases) {
    Outcome o = Run({"play", line, page});
    EXPECT_EQ(o.status, 0) << line;
    ASSERT_EQ(Lines(o.out).size(), 1u) << line;
    const std::string address = Lines(o.out)[0];
    EXPECT_EQ(address.rfind("http://", 0), 0u) << address;
    EXPECT_TRUE(address.ends_with(tail + page)) << address;
  }
  EXPECT_NE(Lines(Run({"play", "线路3", page}).out)[0].find("/jx.html?jx=https://"), std::string::npos);
}

TEST_F(CliTest, CheckUpdateComparesTheNoticeWithTheOwnVersion) {
  // A notice naming the program's own version gives up-to-date, and notice-new names 2.0.0.
  EXPECT_EQ(Run({"check-update"}).out, "up-to-date\n");
  EXPECT_EQ(Run({"check-update"}, "/notice-new.html").out, "new 2.0.0\n");
  // A page that names no version is no news of a new one.
  EXPECT_EQ(Run({"check-update"}, "/notice-unmarked.html").out, "failed\n");
  // Nothing listens on port 1 of the loopback address.
  Outcome o = RunCli({"--notice", "http://127.0.0.1:1/notice.html", "check-update"});
  // An unreachable notice still prints failed, with exit 3 for the missing answer.
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "failed\n");
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndPrintNothing) {
  // Covers no command, unknown commands and options, missing or extra arguments, an unknown line,
  // an option without a value, an empty or non-http portal, a value on --json, and --json placed
  // after --.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"bogus"},
      {"catalogue"},
      {"catalogue", "music"},
      {"search"},
      {"search", "a", "b"},
      {"episodes", "tv", "芒果", "/tv/qs.html"},
      {"play", "线路9", "http://v.example/a.html"},
      {"--portal"},
      {"--portal", "ftp://127.0.0.1", "catalogue", "tv"},
      {"--portal=", "catalogue", "tv"},
      {"--bogus", "catalogue", "tv"},
      {"-x", "catalogue", "tv"},
      {"--json=yes", "catalogue", "tv"},
      {"--", "--json", "catalogue", "tv"},
      {"check-portal", "a", "b"},
  };
  for (const std::vector<std::string>& args : cases) {
    Outcome o = RunCli(args);
    // Failures are labelled with at most the first two arguments.
    std::string shown = args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_EQ(o.err.rfind("yingzhou-cli: ", 0), 0u) << shown << ": " << o.err;
  }
}

TEST_F(CliTest, HelpDocumentsOptionsCommandsAndOutput) {
  Outcome o = RunCli({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // Besides command forms and options, the help must show the escape notation and a line for each
  // exit status from 0 to 4.
  for (const char* word : {"--portal BASE", "--search-host BASE", "--notice URL", "catalogue tv",
                           "search TITLE", "details search DETAIL_ADDRESS CATEGORY",
                           "sites tv DETAIL_PATH", "episodes search4 SITE_NAME DETAIL TITLE",
                           "sources movies DETAIL_PATH TITLE", "issues search DETAIL_ADDRESS",
                           "play LINE PAGE_ADDRESS", "check-update", "check-portal [TITLE]", "--json", "--version",
                           "--name=VALUE", "message: TEXT", "\\t", "\\xHH", "0  ", "1  ", "2  usage", "3  ", "4  "})
    EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

}  // namespace
