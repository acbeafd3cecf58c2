// --json: one object per row with the typed rows' field names, parsed back
// here; text that is not valid UTF-8 never reaches the output raw.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

using Json = nlohmann::ordered_json;
using yz::clitest::CliTest;
using yz::clitest::Lines;
using yz::clitest::Outcome;

// Every line of `out` as JSON; a line that does not parse fails the test.
std::vector<Json> ParseLines(const std::string& out) {
  std::vector<Json> objects;
  for (const std::string& line : Lines(out)) {
    // Parsing with exceptions off yields a discarded value instead of throwing; the failed
    // expectation is recorded, but the value is still pushed, so the object count keeps matching
    // the line count.
    Json j = Json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    objects.push_back(j);
  }
  return objects;
}

// Each case runs with "--json" put in front, checks how many objects came, then compares the first
// few objects whole, so a missing or extra key in them fails.
TEST_F(CliTest, JsonLinesNameEveryField) {
  struct Case {
    std::vector<std::string> command;
    std::string notice;
    std::vector<Json> leading;  // the first objects printed
    std::size_t count;          // how many there are
  };
  // Search rows carry the absolute detail address, which the details, episodes and sources
  // commands take back as input; catalogue and sites rows use only the path.
  const std::string qs = base_ + "/tv/qs.html";
  const std::vector<Case> cases = {
      {{"catalogue", "tv"}, "/notice.html",
       {{{"caption", "更新至3集  青山"}, {"posterAddress", "http://img.example/qs.jpg"},
         {"detailPath", "/tv/qs.html"}, {"title", "青山"}}},
       30},
      {{"catalogue", "variety"}, "/notice.html",
       {{{"caption", "周末有约"}, {"posterAddress", "http://img.example/zy.jpg"}, {"detailPath", "/va/zy.html"}}},
       30},
      {{"search", "qingshan"}, "/notice.html",
       {{{"caption", "青山\r\n\r\n集数： 全3集\r\n\r\n类型： 电视剧"}, {"posterAddress", base_ + "/img/none.jpg"},
         {"detailAddress", qs}, {"category", "2"}, {"title", "青山"}},
        {{"caption", "血海\r\n\r\n类型： 电影"}, {"posterAddress", base_ + "/img/none.jpg"},
         {"detailAddress", base_ + "/m/xh.html"}, {"category", "1"}, {"title", "血海"}}},
       2},
      {{"details", "search", qs, "2"}, "/notice.html",
       {{{"names", "演员：  方甲   李乙"}, {"synopsis", "简介：第一行\n第二行"}}},
       1},
      {{"sites", "tv", "/tv/qs.html"}, "/notice.html", {{{"name", "芒果"}}, {{"name", "PPTV"}}}, 2},
      {{"episodes", "search2", "芒果", qs, "青山"}, "/notice.html",
       {{{"title", "青山第1集"}, {"address", "http://v.example/qs1.html"}}},
       2},
      {{"sources", "search", base_ + "/m/xh.html", "血海"}, "/notice.html",
       {{{"name", "血海  腾讯\t视频\\高清"}, {"address", "http://v.example/m/xh.html"}}},
       2},
      {{"issues", "variety", "/va/zy.html"}, "/notice.html",
       {{{"title", "01-05第1期"}, {"address", "http://v.example/z/1.html"}}},
       1},
      {{"--lines", "http://l.example", "play", "默认", "http://v.example/a.html"}, "/notice.html",
       {{{"address", "http://l.example/jx/ty.php?url=http://v.example/a.html"}}},
       1},
      {{"check-update"}, "/notice.html", {{{"status", "up-to-date"}, {"version", "1.4.9"}}}, 1},
      {{"check-update"}, "/notice-new.html", {{{"status", "new"}, {"version", "2.0.0"}}}, 1},
      {{"check-update"}, "/notice-unmarked.html", {{{"status", "failed"}, {"version", ""}}}, 1},
  };
  for (const Case& c : cases) {
    // "1 % size" picks the second word, or the first again for a one-word command: check-update
    // gives 1 % 1 = 0, so the trace reads "check-update check-update /notice.html".
    SCOPED_TRACE(c.command[0] + " " + c.command[1 % c.command.size()] + " " + c.notice);
    std::vector<std::string> command = {"--json"};
    command.insert(command.end(), c.command.begin(), c.command.end());
    Outcome o = Run(command, c.notice);
    std::vector<Json> objects = ParseLines(o.out);
    // Asserting the count first stops the case before the loop below could index past the parsed
    // objects, so `leading` must never be longer than `count`.
    ASSERT_EQ(objects.size(), c.count) << o.out;
    for (std::size_t i = 0; i < c.leading.size(); ++i) EXPECT_EQ(objects[i], c.leading[i]) << i;
  }
}

TEST_F(CliTest, JsonKeepsMessagesOnStderr) {
  // A search with no hits exits 1, and the portal's message goes to stderr only, so stdout has no
  // JSON line at all.
  Outcome o = Run({"--json", "search", "nothing"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "message: 抱歉，没有找到《nothing》换个名字试试吧！\n");
}

TEST_F(CliTest, BytesThatAreNoTextNeverReachTheOutputRaw) {
  // The notice names version "2.0" + 0xFF + 0x01 + ESC "[31m".
  Outcome json = Run({"--json", "check-update"}, "/notice-badbytes.html");
  EXPECT_EQ(json.status, 0);
  std::vector<Json> objects = ParseLines(json.out);  // a parse fails on invalid UTF-8
  ASSERT_EQ(objects.size(), 1u);
  // The 0xFF byte, not valid UTF-8, comes back as '?'; the control bytes survive as characters in
  // the parsed string, escaped only in the raw JSON text.
  EXPECT_EQ(objects[0]["version"], "2.0?\x01\x1b[31m");
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << "control characters are escaped";

  Outcome tsv = Run({"check-update"}, "/notice-badbytes.html");
  // Without --json, the same version is printed with '?' for 0xFF and the control bytes as
  // backslash-x escapes in upper-case hex.
  EXPECT_EQ(tsv.out, "new 2.0?\\x01\\x1B[31m\n");
}

}  // namespace
