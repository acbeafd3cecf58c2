// Title search: rows of both workers, posters, the closing messages, the
// search address, and a new search superseding one whose posters still load.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"
#include "wide_server.h"

namespace yz::testing {
namespace {
using namespace yz::literals;
using Row = std::vector<Text>;

const std::string kSearchPages = std::string(PORTAL_FIXTURES) + "/search";

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A loopback server whose routes the test writes.
class TestServer {
 public:
  // stop must come first, because listen_after_bind only returns once stopped, so the join would
  // wait forever otherwise.
  ~TestServer() {
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Start() {
    // Port 0 lets the system choose a free port; the returned port builds the base address.
    int port = server.Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // Waits at most about five seconds for the listener; the address is returned either way.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return "http://127.0.0.1:" + std::to_string(port);
  }
  WideServer server;

 private:
  std::thread thread_;
};

// One movie result as the search page marks it up.
std::string MovieResult(const std::string& base, const std::string& name) {
  // The detail address is base/d/name.html and the poster base/poster/name, matching the routes
  // the search tests serve.
  return "<a href=\"" + base + "/d/" + name + ".html\" class=\"g-playicon js-playicon\" title=\"" +
         name + "\" data-logger='ctype=detail'  data-longrecord=\"so_1_1\">\n<img src=\"" + base +
         "/poster/" + name + "\">\n<span class=\"playtype\">[movie]</span>\n";
}

class SearchTest : public PortalFixture {
 protected:
  // Puts the typed UTF-8 text in the search box, starts the search, and settles before the test
  // looks at the window.
  void Search(const char* typedUtf8) {
    ui().SetText(names::SearchBox, Utf8ToText(typedUtf8));
    StartTitleSearch(ctx_);
    Settle();
  }
  std::string Base() const { return portal_->Base(); }
  // A results row has six cells: an empty first cell, the caption, poster address, detail address,
  // category and title. A show caption has three parts (title, episodes, type) separated by blank
  // lines.
  Row ShowRow(const char* title, const char* episodes, const char* type, const std::string& poster,
              const std::string& detail, const char* category) {
    return {"",
            Utf8ToText(std::string(title) + "\r\n\r\n集数： " + episodes + "\r\n\r\n类型： " + type),
            poster, detail, category, Utf8ToText(title)};
  }
  // A movie caption has only the title and type, and its category is always "1".
  Row MovieRow(const char* title, const char* type, const std::string& poster,
               const std::string& detail) {
    return {"", Utf8ToText(std::string(title) + "\r\n\r\n类型： " + type), poster, detail, "1",
            Utf8ToText(title)};
  }
};

TEST_F(SearchTest, EmptyTextIsRefusedAndNothingStarts) {
  // A row placed beforehand shows that refusing the empty text leaves the list untouched.
  ui().AppendRow(names::ResultsList);
  Search("");
  auto messages = effects_->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "请输入有效的视频名称或视频地址！"_gbk);
  EXPECT_EQ(messages[0].flags, kMbIconInformation);
  EXPECT_EQ(messages[0].title, "信息："_gbk);
  EXPECT_EQ(ui().RowCount(names::ResultsList), 1);
}

// Series, variety, the second series kind and results without a category
// first, then movies, each in page order; every row holds its own poster
// bytes, also when they are no picture.
TEST_F(SearchTest, ShowsThenMoviesWithTheirOwnPosters) {
  StartPortal(kSearchPages);
  // Each detail list gets a row so the check after the search can show that a search empties them.
  for (const char* list : {names::SiteList, names::EpisodeList, names::SourceList}) ui().AppendRow(list);
  Search("混合");

  const std::string b = Base();
  std::vector<Row> expected = {
      ShowRow("甲剧", "全10集", "电视剧", b + "/img/a.png", b + "/d/a.html", "2"),
      ShowRow("丙剧", "全6集", "剧集", b + "/img/broken.jpg", b + "/d/c.html", "4"),
      ShowRow("丁综", "更新至20期", "综艺", b + "/img/missing.jpg", b + "/d/d.html", "3"),
      ShowRow("戊", "全2集", "花絮", b + "/img/a.png", b + "/d/e.html", ""),
      MovieRow("乙片", "电影", b + "/img/b.gif", b + "/d/b.html"),
      MovieRow("己片", "电影", "", b + "/d/f.html"),
  };
  // Categories 2, 4, 3 and "" come first in page order, then both category 1 rows.
  EXPECT_EQ(ui().Rows(names::ResultsList), expected);

  const std::string png = ReadFile(kSearchPages + "/img/a.png");
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 0), png);
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 1), ReadFile(kSearchPages + "/img/broken.jpg"));
  // Whatever the server answered for the missing poster is kept as that row's picture, and it is
  // neither of the other two files.
  Bytes notFound = ui().RowPicture(names::ResultsList, 2);
  EXPECT_NE(notFound, png);
  EXPECT_NE(notFound, ui().RowPicture(names::ResultsList, 1));
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 3), png);
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 4), ReadFile(kSearchPages + "/img/b.gif"));
  // A row with no poster address gets an empty picture.
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 5), "");

  for (const char* list : {names::SiteList, names::EpisodeList, names::SourceList})
    EXPECT_EQ(ui().RowCount(list), 0) << list;
  EXPECT_FALSE(ui().IsVisible(names::SearchLoading));
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(SearchTest, MoviesOnlyPageGivesTwoLineCaptions) {
  StartPortal(kSearchPages);
  Search("只有电影");
  const std::string b = Base();
  EXPECT_EQ(ui().Rows(names::ResultsList),
            (std::vector<Row>{MovieRow("庚片", "电影", b + "/img/b.gif", b + "/d/g.html"),
                              MovieRow("辛片", "动画电影", b + "/img/a.png", b + "/d/h.html")}));
  EXPECT_TRUE(effects_->Messages().empty());
}

// noServer points the search at a dead port; rows is the results count expected after the message.
struct MessageCase {
  const char* typed;
  bool noServer;
  const char* message;
  int rows;
};

// The no-result message names the text as typed and looks only at row 0's
// poster address; a request that fails altogether says so instead.
TEST_F(SearchTest, ClosingMessages) {
  StartPortal(kSearchPages);
  const MessageCase cases[] = {
      {"没有这个", false, "抱歉，没有找到《没有这个》换个名字试试吧！", 0},
      {" ", false, "抱歉，没有找到《 》换个名字试试吧！", 0},
      {"无海报", false, "抱歉，没有找到《无海报》换个名字试试吧！", 1},
      {"白夜追凶", true, "网络连接失败，请检查网络后重试！", 0},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Port 1 on loopback is expected to refuse, so the whole request fails.
    ctx_.addresses.searchHost = c.noServer ? "http://127.0.0.1:1" : Base();
    // Messages pile up across cases, so each case checks for exactly one new one.
    size_t before = effects_->Messages().size();
    Search(c.typed);
    auto messages = effects_->Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back().text, Utf8ToText(c.message));
    EXPECT_EQ(messages.back().flags, kMbIconInformation);
    EXPECT_EQ(messages.back().title, "提示："_gbk);
    EXPECT_EQ(ui().RowCount(names::ResultsList), c.rows);
    EXPECT_FALSE(ui().IsVisible(names::SearchLoading));
  }
}

// The title reaches the portal as typed, percent-encoded as UTF-8, and cannot
// add parameters of its own.
TEST_F(SearchTest, SearchTextIsPercentEncoded) {
  TestServer server;
  std::mutex mutex;
  std::vector<std::string> targets;
  std::multimap<std::string, std::string> params;
  server.server.Get("/index.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    targets.push_back(req.target);
    // Each request overwrites params; the size check on targets proves there was only one.
    params = req.params;
    res.set_content("", "text/html");
  });
  ctx_.addresses.searchHost = server.Start();
  Search("a b&c#d+中");

  std::lock_guard lock(mutex);
  ASSERT_EQ(targets.size(), 1u);
  // "中" becomes its UTF-8 bytes E4 B8 AD. '&', '#' and '+' are encoded too, so the server decodes
  // kw back to the typed text, and from stays the only other parameter.
  EXPECT_EQ(targets[0], "/index.php?kw=a%20b%26c%23d%2B%E4%B8%AD&from=");
  EXPECT_EQ(params, (std::multimap<std::string, std::string>{{"kw", "a b&c#d+中"}, {"from", ""}}));
  ASSERT_EQ(effects_->Messages().size(), 1u);
  EXPECT_EQ(effects_->Messages()[0].text, "抱歉，没有找到《a b&c#d+中》换个名字试试吧！"_gbk);
}

// Rows come with their texts before any poster; every poster is requested at
// once; a new search stops the old one's transfers at once and keeps its own
// rows.
TEST_F(SearchTest, NewSearchSupersedesOneWhosePostersStillLoad) {
  constexpr int kCount = 8;
  std::mutex mutex;
  std::map<std::string, int> inFlight, maxInFlight, requests;
  std::atomic<bool> released{false};
  std::string base;
  TestServer server;  // stops before what its handlers use goes
  server.server.Get("/index.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::string page, kw = req.get_param_value("kw");
    // Titles are the search text plus an index, so search "A" yields A0 to A7.
    for (int i = 0; i < kCount; ++i) page += MovieResult(base, kw + std::to_string(i));
    res.set_content(page, "text/html");
  });
  // A poster name is one word character followed by one digit, so kCount must stay at ten or fewer
  // for every poster to match.
  server.server.Get(R"(/poster/(\w)(\d))", [&](const httplib::Request& req, httplib::Response& res) {
    std::string search = req.matches[1];
    {
      std::lock_guard lock(mutex);
      ++requests[search];
      // Counts requests per search and records the peak number of that search's posters answered
      // at once.
      maxInFlight[search] = std::max(maxInFlight[search], ++inFlight[search]);
    }
    // The first search's posters take far longer than the test may.
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(search == "A" ? 10000 : 200);
    // A's posters stay blocked through the whole supersede, since released is set only after
    // search B settles.
    while (std::chrono::steady_clock::now() < until && !released)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      std::lock_guard lock(mutex);
      --inFlight[search];
    }
    res.set_content("poster " + search + std::string(req.matches[2]), "image/png");
  });
  base = server.Start();
  ctx_.addresses.searchHost = base;

  ui().SetText(names::SearchBox, "A");
  StartTitleSearch(ctx_);
  // Polls for up to about three seconds until the last row's title cell (column 5) is filled,
  // meaning every row text has arrived.
  for (int i = 0; i < 3000 && ui().Cell(names::ResultsList, kCount - 1, 5).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(ui().Cell(names::ResultsList, kCount - 1, 5), "A7");
  // Row 0 has no picture yet because A's posters are still blocked.
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 0), "") << "texts come before posters";
  EXPECT_TRUE(ui().IsVisible(names::SearchLoading));

  auto start = std::chrono::steady_clock::now();
  ui().SetText(names::SearchBox, "B");
  StartTitleSearch(ctx_);
  Settle();
  // Three seconds is well under A's ten-second hold, so passing means search B did not wait for
  // A's transfers.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
      << "the old search's transfers stop at once";
  // Frees any A handler still waiting so the server can stop when the test ends.
  released = true;

  std::vector<Row> rows = ui().Rows(names::ResultsList);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    std::string name = "B" + std::to_string(i);
    EXPECT_EQ(rows[i][5], name);
    EXPECT_EQ(ui().RowPicture(names::ResultsList, i), "poster " + name);
  }
  EXPECT_FALSE(ui().IsVisible(names::SearchLoading));
  EXPECT_TRUE(effects_->Messages().empty());

  std::lock_guard lock(mutex);
  EXPECT_EQ(requests["B"], kCount);
  // Every B poster takes 200 ms, so a peak of eight means none of the eight waited for another.
  EXPECT_EQ(maxInFlight["B"], kCount) << "every poster is in flight at once";
  DropConnections();
}

// A search whose page is still coming stops downloading it once a newer
// search supersedes it.
TEST_F(SearchTest, NewSearchStopsTheOldPageTransfer) {
  std::atomic<bool> released{false};
  std::atomic<int> pageBytesSentA{0};
  std::string base;
  TestServer server;  // stops before what its handlers use goes
  server.server.Get("/index.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::string kw = req.get_param_value("kw");
    if (kw == "B") {
      res.set_content(MovieResult(base, "B0"), "text/html");
      return;
    }
    // The first search's page trickles for far longer than the test may.
    res.set_chunked_content_provider("text/html", [&](std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (released) {
        sink.done();
        return true;
      }
      // Counted before the write, so the total includes a chunk whose write then fails.
      pageBytesSentA += 6;
      return sink.write("<br/>\n", 6);
    });
  });
  base = server.Start();
  ctx_.addresses.searchHost = base;

  ui().SetText(names::SearchBox, "A");
  StartTitleSearch(ctx_);
  while (pageBytesSentA < 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  // At least ten 6-byte chunks (60 bytes) of A's page have gone out by now, so its transfer is
  // surely under way.
  auto start = std::chrono::steady_clock::now();
  ui().SetText(names::SearchBox, "B");
  StartTitleSearch(ctx_);
  Settle();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
      << "the old page's transfer stops at once";
  int sentWhenSettled = pageBytesSentA;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Chunks every 20 ms over 200 ms would add about 60 bytes if the page were still read; only two
  // more chunks (12 bytes) are allowed.
  EXPECT_LE(pageBytesSentA - sentWhenSettled, 12) << "nobody reads the old page any more";
  released = true;

  // Only B's single result may be listed; nothing from A's page reaches the list.
  ASSERT_EQ(ui().RowCount(names::ResultsList), 1);
  EXPECT_EQ(ui().At<SearchResult>(0).title, "B0");
  EXPECT_TRUE(effects_->Messages().empty());
  DropConnections();
}

// The edit box's start text finds results of every kind on the demo portal.
TEST_F(SearchTest, SamplePortalAnswersTheStartText) {
  StartPortal(SAMPLE_PAGES);
  Search("白夜追凶");
  std::vector<Text> categories;
  for (const Row& row : ui().Rows(names::ResultsList)) categories.push_back(row[4]);
  // The sample page's shows come first in page order (including one with no category), then the
  // two movies.
  EXPECT_EQ(categories, (std::vector<Text>{"2", "4", "3", "2", "", "1", "1"}));
  EXPECT_EQ(ui().RowPicture(names::ResultsList, 0), ReadFile(std::string(SAMPLE_PAGES) + "/img/p01.jpg"));
  EXPECT_TRUE(effects_->Messages().empty());
}

}  // namespace
}  // namespace yz::testing
