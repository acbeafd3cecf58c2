// check-portal walks the sample portal with every reader; a copy of the
// sample pages with one reader's marker or pattern changed shows exactly that
// reader empty, names the step that missed, and the readers that depend on it
// not reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

namespace fs = std::filesystem;
using yz::clitest::Lines;
using yz::clitest::Outcome;
using yz::clitest::PortalFixture;
using yz::clitest::RunCli;

// reader -> status word, from the TSV lines; also checks each line's layout.
std::vector<std::pair<std::string, std::string>> ReaderStatuses(const std::string& out,
                                                                const std::string& base) {
  std::vector<std::pair<std::string, std::string>> statuses;
  for (const std::string& line : Lines(out)) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    EXPECT_EQ(cells.size(), 4u) << line;
    if (cells.size() != 4) continue;
    EXPECT_EQ(cells[3].rfind(base + "/", 0), 0u) << "the address asked: " << line;
    EXPECT_EQ(cells[1] == "ok", std::stoi(cells[2]) > 0) << "ok with rows, else empty: " << line;
    statuses.emplace_back(cells[0], cells[1]);
  }
  return statuses;
}

const std::vector<std::string> kDefaultWalk = {
    "catalogue-tv", "catalogue-movies", "catalogue-variety", "search",       "details-series",
    "sites-series", "episodes-series",  "update-notice"};

std::vector<std::pair<std::string, std::string>> AllOk(const std::vector<std::string>& readers) {
  std::vector<std::pair<std::string, std::string>> statuses;
  for (const std::string& r : readers) statuses.emplace_back(r, "ok");
  return statuses;
}

TEST(CheckPortal, EveryReaderOfTheSamplePortalFindsItsRows) {
  PortalFixture portal(SAMPLE_PAGES_DIR);
  ASSERT_TRUE(portal.Started());

  // Without a title it searches for the first hot-TV title.
  Outcome o = RunCli(portal.Args({"check-portal"}));
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(ReaderStatuses(o.out, portal.Base()), AllOk(kDefaultWalk));

  // A title whose results hold every category reaches every reader.
  o = RunCli(portal.Args({"check-portal", "白夜追凶"}));
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(ReaderStatuses(o.out, portal.Base()),
            AllOk({"catalogue-tv", "catalogue-movies", "catalogue-variety", "search", "details-series",
                   "sites-series", "episodes-series", "details-series4", "sites-series4",
                   "episodes-series4", "details-show", "issues-show", "details-movie", "sources-movie",
                   "update-notice"}));

  // --json: one object per reader with the same facts.
  o = RunCli(portal.Args({"--json", "check-portal"}));
  EXPECT_EQ(o.status, 0);
  std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), kDefaultWalk.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json j = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_TRUE(j.is_object()) << lines[i];
    EXPECT_EQ(j["reader"], kDefaultWalk[i]);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_GT(j["rows"].get<int>(), 0);
    EXPECT_EQ(j["address"].get<std::string>().rfind(portal.Base() + "/", 0), 0u);
  }
}

// The sample pages copied to a fresh folder, to be changed by one test.
class PagesCopy {
 public:
  PagesCopy() {
    dir_ = fs::temp_directory_path() /
           ("yz-check-portal-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
    fs::remove_all(dir_);
    fs::copy(SAMPLE_PAGES_DIR, dir_, fs::copy_options::recursive);
  }
  ~PagesCopy() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Dir() const { return dir_.string(); }

  // Replaces every `from` in one page by `to`; false when `from` is not there.
  bool Replace(const std::string& page, const std::string& from, const std::string& to) {
    const fs::path path = dir_ / page;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    if (text.find(from) == std::string::npos) return false;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
    return true;
  }

 private:
  static inline int next_ = 0;
  fs::path dir_;
};

TEST(CheckPortal, AChangedMarkerEmptiesExactlyItsReader) {
  struct Case {
    std::string page, from, to;
    std::string reader;
  };
  const std::vector<Case> cases = {
      {"zongyi/list", "<span class=\"s1\">", "<span class=\"t1\">", "catalogue-variety"},
      {"tv/KdMCrNHg.html", "<span>简介：</span>", "<span>剧情：</span>", "details-series"},
      {"cover/switchsite/site=youku&id=KdMCrNHg&category=2", "data-num=", "data-idx=", "episodes-series"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    PagesCopy pages;
    ASSERT_TRUE(pages.Replace(c.page, c.from, c.to));
    PortalFixture portal(pages.Dir());
    ASSERT_TRUE(portal.Started());

    Outcome o = RunCli(portal.Args({"check-portal"}));
    EXPECT_EQ(o.status, 1) << o.out;
    auto expected = AllOk(kDefaultWalk);
    for (auto& [reader, status] : expected) {
      if (reader == c.reader) status = "empty";
    }
    EXPECT_EQ(ReaderStatuses(o.out, portal.Base()), expected);
  }
}

TEST(CheckPortal, AReaderWithoutAnswerFailsTheWalkWithThree) {
  PortalFixture portal(SAMPLE_PAGES_DIR);
  ASSERT_TRUE(portal.Started());
  // Nothing listens on port 1 of the loopback address.
  Outcome o = RunCli(portal.Args({"--notice", "http://127.0.0.1:1/notice.html", "check-portal"}));
  EXPECT_EQ(o.status, 3) << o.out;
  std::vector<std::string> lines = Lines(o.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "update-notice\tfailed\t0\thttp://127.0.0.1:1/notice.html");
  // The readers before it still report what they found.
  EXPECT_EQ(lines.size(), kDefaultWalk.size());
}

// As every command does, a request without a whole answer gives the line
// "yingzhou-cli: ADDRESS: REASON", before its reader's own line saying it failed.
TEST(CheckPortal, ARequestWithoutAWholeAnswerIsNamedWithItsAddressAndReason) {
  struct Case {
    const char* name;
    std::string searchPageTo;  // the first series' detail address in the search page, when changed
    std::vector<std::string> options;
    std::string reader, addressStart, reason;
  };
  const std::string dead = "http://127.0.0.1:1";  // nothing listens on port 1
  const std::string refused = "could not connect to the server";
  const std::vector<Case> cases = {
      {"notice", "", {"--notice", dead + "/notice.html"}, "update-notice", dead + "/notice.html", refused},
      {"search", "", {"--search-host", dead}, "search", dead + "/index.php?kw=", refused},
      {"detail page broken off", "/_test/stall?ms=200&after=5", {}, "details-series", "/_test/stall?ms=200&after=5",
       "the response broke off part way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesCopy pages;
    if (!c.searchPageTo.empty()) {
      ASSERT_TRUE(pages.Replace("index.php/kw=青山&from=", "{{BASE}}/tv/KdMCrNHg.html", "{{BASE}}" + c.searchPageTo));
    }
    PortalFixture portal(pages.Dir());
    ASSERT_TRUE(portal.Started());
    std::vector<std::string> args = portal.Args({"check-portal"});
    args.insert(args.end(), c.options.begin(), c.options.end());  // the later option counts
    Outcome o = RunCli(args);
    EXPECT_EQ(o.status, 3) << o.out << o.err;
    const std::string address = c.addressStart.rfind("http", 0) == 0 ? c.addressStart : portal.Base() + c.addressStart;
    const std::vector<std::string> err = Lines(o.err);
    auto named = std::find_if(err.begin(), err.end(), [&](const std::string& line) {
      return line.rfind("yingzhou-cli: " + address, 0) == 0 && line.ends_with(": " + c.reason);
    });
    ASSERT_NE(named, err.end()) << o.err;
    auto finding = std::find(err.begin(), err.end(), "yingzhou-cli: " + c.reader + ": the request got no whole answer");
    EXPECT_LT(named, finding) << o.err;
    EXPECT_NE(o.out.find(c.reader + "\tfailed\t0\t"), std::string::npos) << o.out;
  }
}

// Every reader of the walk, in the documented order, as a title whose
// results hold every category reaches them, and as a title without results
// lists them, not reached.
const std::vector<std::string> kFullWalk = {
    "catalogue-tv",     "catalogue-movies", "catalogue-variety", "search",      "details-series",
    "sites-series",     "episodes-series",  "details-series4",   "sites-series4", "episodes-series4",
    "details-show",     "issues-show",      "details-movie",     "sources-movie", "update-notice"};

// reader -> status word of every line, in order (a "not reached" line has
// no address).
std::vector<std::pair<std::string, std::string>> Statuses(const std::string& out) {
  std::vector<std::pair<std::string, std::string>> statuses;
  for (const std::string& line : Lines(out)) {
    const std::size_t tab = line.find('\t');
    const std::size_t next = line.find('\t', tab + 1);
    statuses.emplace_back(line.substr(0, tab), line.substr(tab + 1, next - tab - 1));
  }
  return statuses;
}

// 最新版本为 and （软件成品） in GBK, the notice's markers around its version.
const std::string kGbkVersionStart = "\xD7\xEE\xD0\xC2\xB0\xE6\xB1\xBE\xCE\xAA";
const std::string kGbkVersionEnd = "\xA3\xA8\xC8\xED\xBC\xFE\xB3\xC9\xC6\xB7\xA3\xA9";

TEST(CheckPortal, OneChangedMarkerOrPatternNamesItsReaderAndTheStepThatMissed) {
  struct Case {
    std::string page, from, to;
    std::string title;  // "" for the walk from the hot-TV title
    std::string reader, step;
    std::vector<std::string> notReached;  // the readers after it that depend on it
  };
  const std::string byzx = "白夜追凶";
  const std::vector<Case> cases = {
      {"dianshi/list", "s-tab-main", "s-tab-mian", byzx, "catalogue-tv",
       "marker '<div class=\"s-tab-main' not found", {}},
      {"dianying/list/cat=all&year=all&area=all&act=all&rank=createtime", "<span class=\"s1\">",
       "<span class=\"t1\">", "", "catalogue-movies", "pattern matched 0 times", {}},
      {"zongyi/list", "b-ifradjx", "b-ifradjy", "", "catalogue-variety",
       "marker 'div class=\"b-ifradjx' not found", {}},
      {"index.php/kw=青山&from=", "<b>剧集：</b>", "<b>集数：</b>", "", "search", "pattern matched 0 times",
       {"details-series", "sites-series", "episodes-series"}},
      // The hot-TV title found, but not as a series: the search reader drifted.
      {"index.php/kw=青山&from=", "so_3121_2\"", "so_3121_\"", "", "search",
       "no series titled '青山' among the results", {"details-series", "sites-series", "episodes-series"}},
      {"tv/KdMCrNHg.html", "收起", "展开", "", "details-series", "marker '收起' not found", {}},
      {"tv/KdMCrNHg.html", "var serverdata", "var serverinfo", "", "sites-series",
       "marker 'var serverdata' not found", {"episodes-series"}},
      {"cover/switchsite/site=youku&id=KdMCrNHg&category=2", "data-num=", "data-idx=", "", "episodes-series",
       "pattern matched 0 times", {}},
      {"ct/byzxdy.html", "导演：", "监制：", byzx, "details-series4", "marker '导演：' not found", {}},
      {"ct/byzxdy.html", "{\"ensite\":\"", "{\"site\":\"", byzx, "sites-series4", "pattern matched 0 times",
       {"episodes-series4"}},
      {"cover/switchsite/site=imgo&id=byzxdy&category=4", "data-num=", "data-idx=", byzx, "episodes-series4",
       "pattern matched 0 times", {}},
      {"va/byzxmh.html", "主持：", "嘉宾：", byzx, "details-show", "marker '主持：' not found", {}},
      {"va/byzxmh.html", "js-year-page", "js-year-list", byzx, "issues-show",
       "marker 'ul class=\"list w-newfigure-list g-clear js-year-page' not found", {}},
      {"m/byzxxz.html", "站点", "来源", byzx, "details-movie", "marker '站点' not found", {}},
      {"m/byzxxz.html", "data-daochu=\"", "data-export=\"", byzx, "sources-movie", "pattern matched 0 times", {}},
      // The notice is GBK: its markers as its bytes.
      {"notice.html", kGbkVersionStart, "version ", "", "update-notice", "marker '最新版本为' not found", {}},
      {"notice.html", kGbkVersionEnd, " (end)", "", "update-notice", "marker '（软件成品）' not found", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader + ": " + c.page);
    PagesCopy pages;
    ASSERT_TRUE(pages.Replace(c.page, c.from, c.to));
    PortalFixture portal(pages.Dir());
    ASSERT_TRUE(portal.Started());

    std::vector<std::string> command = {"check-portal"};
    if (!c.title.empty()) command.push_back(c.title);
    Outcome o = RunCli(portal.Args(command));
    EXPECT_EQ(o.status, 1) << o.out << o.err;
    auto expected = AllOk(c.title.empty() ? kDefaultWalk : kFullWalk);
    for (auto& [reader, status] : expected) {
      if (reader == c.reader) status = "empty";
      if (std::find(c.notReached.begin(), c.notReached.end(), reader) != c.notReached.end())
        status = "not reached";
    }
    EXPECT_EQ(Statuses(o.out), expected) << o.out;
    EXPECT_NE(o.err.find("yingzhou-cli: " + c.reader + ": " + c.step + "\n"), std::string::npos) << o.err;
    for (const std::string& reader : c.notReached)
      EXPECT_NE(o.err.find("yingzhou-cli: " + reader + " not reached: "), std::string::npos) << o.err;
  }
}

TEST(CheckPortal, WithoutAHotTitleTheSearchAndTheSeriesReadersAreNotReached) {
  PagesCopy pages;
  ASSERT_TRUE(pages.Replace("dianshi/list", "s-tab-main", "s-tab-mian"));
  PortalFixture portal(pages.Dir());
  ASSERT_TRUE(portal.Started());

  Outcome o = RunCli(portal.Args({"--json", "check-portal"}));
  EXPECT_EQ(o.status, 1) << o.out << o.err;
  // The readers the hot-TV title leads to are listed, in the documented order.
  std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), kDefaultWalk.size()) << o.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json j = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_TRUE(j.is_object()) << lines[i];
    EXPECT_EQ(j["reader"], kDefaultWalk[i]);
    const std::string reader = kDefaultWalk[i];
    if (reader == "catalogue-tv") {
      EXPECT_EQ(j["status"], "empty");
      EXPECT_EQ(j["why"], "marker '<div class=\"s-tab-main' not found");
    } else if (reader == "search") {
      EXPECT_EQ(j["status"], "not reached");
      EXPECT_EQ(j["why"], "catalogue-tv gave no title to search for");
    } else if (reader.rfind("catalogue-", 0) == 0 || reader == "update-notice") {
      EXPECT_EQ(j["status"], "ok");
      EXPECT_FALSE(j.contains("why"));
    } else {
      EXPECT_EQ(j["status"], "not reached");
      EXPECT_EQ(j["rows"], 0);
      EXPECT_EQ(j["address"], "");
      EXPECT_EQ(j["why"], "the search was not reached");
    }
  }
}

TEST(CheckPortal, ATitleWithoutResultsLeavesEveryResultReaderNotReached) {
  PortalFixture portal(SAMPLE_PAGES_DIR);
  ASSERT_TRUE(portal.Started());
  Outcome o = RunCli(portal.Args({"check-portal", "无此片"}));
  EXPECT_EQ(o.status, 1) << o.out << o.err;
  auto expected = AllOk(kFullWalk);
  for (auto& [reader, status] : expected) {
    if (reader == "search") status = "empty";
    else if (reader.rfind("catalogue-", 0) != 0 && reader != "update-notice") status = "not reached";
  }
  EXPECT_EQ(Statuses(o.out), expected);
  EXPECT_NE(o.err.find("yingzhou-cli: sources-movie not reached: the search found no result\n"), std::string::npos)
      << o.err;
}

TEST(CheckPortal, EachLineComesOutAsItsReaderFinishesAlsoIntoAPipe) {
  PortalFixture portal(SAMPLE_PAGES_DIR);
  ASSERT_TRUE(portal.Started());
  // The notice page keeps the walk's last reader waiting for 3 s.
  yz::clitest::TimedLines t = yz::clitest::RunCliWatched(portal.Args({"check-portal"}, "/_test/stall?ms=3000&headers=0"));
  ASSERT_EQ(t.lines.size(), kDefaultWalk.size());
  EXPECT_EQ(t.lines.back().rfind("update-notice\t", 0), 0u) << t.lines.back();
  // The readers before it were on the pipe long before the end.
  const auto beforeEnd = t.ended - t.arrived[kDefaultWalk.size() - 2];
  EXPECT_GT(beforeEnd, std::chrono::milliseconds(2000));
}

}  // namespace
