// check-portal walks the sample portal with every reader; a copy of the
// sample pages with one reader's marker changed shows exactly that reader
// empty.
#include <gtest/gtest.h>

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

}  // namespace
