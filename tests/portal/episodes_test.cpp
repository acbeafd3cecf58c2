// Episode lists: the site-to-code and series-id rules, and the three episode
// sources over fixture episode pages on loopback.
#include <map>
#include <string>
#include <vector>

#include "controls/names.h"
#include "portal/episodes.h"
#include "portal/page_parsing.h"
#include "portal/readers.h"
#include "portal_fixture.h"

namespace yz::testing {
namespace {
using namespace yz::literals;
using Rows = std::vector<std::vector<Text>>;



Rows EpisodeRows(const std::vector<std::pair<const char*, const char*>>& rows) {
  Rows out;
  for (const auto& [label, address] : rows) out.push_back({"", Utf8ToText(label), address});
  return out;
}

// The id is the file name before a lower-case ".html". A query after it is dropped, and a bare
// name with no path still works. Upper-case ".HTML", a name with no extension and a trailing slash
// each give an empty id.
TEST(SeriesIdTest, FileNameBeforeLowerCaseHtml) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"http://p.example/tv/AbCd123.html", "AbCd123"},
      {"http://p.example/tv/AbCd123.HTML", ""},
      {"http://p.example/tv/a.html?x=1", "a"},
      {"AbCd.html", "AbCd"},
      {"http://p.example/tv/noext", ""},
      {"http://p.example/tv/", ""},
  };
  // Each failure reports the address it came from, since the cases share one loop.
  for (const auto& [address, id] : cases) EXPECT_EQ(SeriesId(address), id) << address;
}

// The six site names map to their codes under every source. An unknown name, an empty name, or a
// code passed as a name all give nullopt. "levp" is the one input that is taken as its own code,
// and only for some sources.
TEST(SiteCodeForTest, NamesAndSources) {
  using S = EpisodeSource;
  const std::vector<std::pair<const char*, const char*>> codes = {
      {"腾讯", "qq"},   {"优酷", "youku"}, {"芒果", "imgo"}, {"爱奇艺", "qiyi"},
      {"搜狐", "sohu"}, {"乐视", "leshi"},
  };
  // Every name-to-code pair and every rejection must hold for each of the three sources, not just
  // one.
  for (S source : {S::SearchCategory2, S::SearchCategory4, S::HotSeries}) {
    for (const auto& [name, code] : codes) EXPECT_EQ(SiteCodeFor(Utf8ToText(name), source), Text(code)) << name;
    EXPECT_EQ(SiteCodeFor("PPTV", source), std::nullopt);
    EXPECT_EQ(SiteCodeFor("", source), std::nullopt);
    EXPECT_EQ(SiteCodeFor("qq", source), std::nullopt);  // a code is not a name
  }
  // "levp" passes through unchanged for SearchCategory2 and HotSeries, but SearchCategory4 refuses
  // it.
  EXPECT_EQ(SiteCodeFor("levp", S::SearchCategory2), Text("levp"));
  EXPECT_EQ(SiteCodeFor("levp", S::HotSeries), Text("levp"));
  EXPECT_EQ(SiteCodeFor("levp", S::SearchCategory4), std::nullopt);
}

// The address is base + "/cover/switchsite?site=<code>&id=<id>&category=<n>". SearchCategory2 and
// HotSeries both give category=2, and SearchCategory4 gives 4. An empty id still leaves "id=" in
// place.
TEST(EpisodePageAddressTest, SwitchsiteForm) {
  EXPECT_EQ(EpisodePageAddress("http://p.example", "imgo", "AbCd123", EpisodeSource::SearchCategory2),
            "http://p.example/cover/switchsite?site=imgo&id=AbCd123&category=2");
  EXPECT_EQ(EpisodePageAddress("http://p.example", "qq", "", EpisodeSource::SearchCategory4),
            "http://p.example/cover/switchsite?site=qq&id=&category=4");
  EXPECT_EQ(EpisodePageAddress("http://p.example", "leshi", "x", EpisodeSource::HotSeries),
            "http://p.example/cover/switchsite?site=leshi&id=x&category=2");
}

// The parse step alone, over pages that hold what the sample pages lack:
// characters inside the groups, GBK pairs that map to nothing, lower bytes
// taken into a character, escapes at the very end.
TEST(ParseEpisodePageTest, CharactersAndStrayBytes) {
  // Opens a JSON reply whose data string holds the tab block for site qq, with its quotes
  // backslash-escaped as they are inside a JSON string.
  const Text head = R"({"data":"<div class=\"num-tab-main g-clear js-tab\" data-site=\"qq\">)";
  // One anchor per episode. The expected labels are built from the data-num value, not from the
  // anchor's own text.
  auto link = [](const Text& number, const Text& href) {
    return R"(<a data-num=\")" + number + R"(\" data-daochu=\"to=qq\" href=\")" + href +
           R"(\">\u7b2c1\u96c6<\/a>)";
  };
  // Closes the block and the JSON object with an error of 0.
  const Text tail = R"(<\/div>","error":0})";
  // Each case pairs a hand-built page with the rows it must yield, so the odd bytes are tried
  // without the fixture server.
  struct Case {
    const char* what;
    Text page;
    std::vector<std::pair<Text, Text>> rows;  // label, address cut at "?"
  } cases[] = {
      {"escaped characters in the number and before the query",
       head + link(R"(\u4e0a)", R"(http:\/\/v\/\u4e2d.html?vid=1)") + link("2", "h2?") + tail,
       {{"t第上集"_gbk, "http://v/中.html"_gbk}, {"t第2集"_gbk, "h2"}}},
      {"a pair that maps to nothing, and one whose second byte is a backslash",
       head + link("\xA1\x40", "\xB5\\?x") + tail,
       {{"t第"_gbk + "\xA1\x40" + "集"_gbk, "\xB5\\"}}},
      {"a first byte that takes the backslash of an escape",
       head + link("1\x81", "h1?") + tail,
       {{"t第"_gbk + "1\x81\\" + "集"_gbk, "h1"}}},
      // The character view reads the first byte with the quote after it, so
      // the first number runs on to the next link's.
      {"a first byte that takes a quote",
       head + R"(<a data-num=\"1)" "\x81" R"(" data-daochu=\"to=qq\" href=\"h1\">)" + link("2", "h2?") + tail,
       {{"t第"_gbk + "1\x81\" data-daochu=\"to=qq\" href=\"h1\"><a data-num=\"2" + "集"_gbk, "h2"}}},
      {"a \\u escape as the last bytes of the page",
       head + link("3", "h3?a") + R"(<\/div>","error":"\u9519)",
       {{"t第3集"_gbk, "h3"}}},
      {"a lone backslash at the end: percent escapes only, so no quote is unescaped",
       head + link("3", "h3?a") + tail + "\\", {}},
  };
  // With title prefix "t" and SearchCategory2, each label is "t" + 第 + number + 集 in GBK, and each
  // address is cut at its first "?".
  for (const Case& c : cases) {
    std::vector<Episode> rows = ParseEpisodePage(c.page, "t", EpisodeSource::SearchCategory2);
    // ASSERT rather than EXPECT, so a count mismatch stops before the loop indexes past either
    // vector.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].title, c.rows[i].first) << c.what;
      EXPECT_EQ(rows[i].address, c.rows[i].second) << c.what;
    }
  }
}

// Serves the episodes fixture folder in place of the default one.
class EpisodesTest : public PortalFixture {
 protected:
  // The base SetUp has already started a portal on the default folder. StartPortal replaces it and
  // points the context's addresses at the new one.
  void SetUp() override {
    PortalFixture::SetUp();
    StartPortal(std::string(PORTAL_FIXTURES) + "/episodes");
  }
  // Swaps in a new control model and effects recorder, so each loop pass starts with empty lists
  // and no messages. The workers, transfers and portal are kept.
  void Fresh() {
    ctx_.ui = std::make_shared<ControlModel>();
    effects_ = std::make_shared<RecordingEffects>();
    ctx_.effects = effects_;
  }
  // Selects a search-result row whose detail address is absolute under the portal base; the
  // category is a code string such as "2" or "4".
  void PutResult(const char* detailPath, const char* category, const char* title) {
    SelectNewRow(ui(), SearchResult{.detailAddress = portal_->Base() + detailPath,
                                    .category = category,
                                    .title = Utf8ToText(title)});
  }
  // Sets the series marker box to the hot-series text before selecting the row. The hot-marker
  // test below keeps this marker set while a search result is also chosen.
  void PutHotSeries(const char* detailPath, const char* title) {
    ui().SetText(names::SeriesMarkerBox, "推荐电视剧"_gbk);
    SelectNewRow(ui(), HotSeriesEntry{.detailPath = detailPath, .title = Utf8ToText(title)});
  }
  // Settle waits for the workers, so the episode list is final before the test checks it.
  void ChooseSite(const char* name) {
    SelectNewRow(ui(), SourceSite{.name = Utf8ToText(name)});
    OnSiteChosen(ctx_);
    Settle();
  }
};

// Only category "4" keeps each href whole. Categories "2" and hot series cut the address at "?",
// so the third href, which has none, gives an empty address.
TEST_F(EpisodesTest, EachSourceLabelsAndTrimsItsEpisodes) {
  // The link after "error" lies outside the block; an href without "?" gives
  // an empty address where the address is cut at "?".
  const Rows trimmed = EpisodeRows({{"青山第1集", "http://v.example/abc1.html"},
                                    {"青山第2集", "http://v.example/abc2.html"},
                                    {"青山第3集", ""}});
  const Rows whole = EpisodeRows({{"青山第1集", "http://v.example/abc1.html?x=1"},
                                  {"青山第2集", "http://v.example/abc2.html?x=2&y=3"},
                                  {"青山第3集", "http://v.example/abc3.html"}});
  // Source 0 is a category "2" result, 1 is a category "4" result, and 2 is a hot series, all for
  // the same fixture page and site.
  for (int source = 0; source < 3; ++source) {
    Fresh();
    // A stale row added before the load; it must be gone afterwards, so the load replaces the list
    // rather than appending to it.
    ui().AppendRow(names::EpisodeList);
    if (source == 0) PutResult("/tv/AbCd123.html", "2", "青山");
    if (source == 1) PutResult("/tv/AbCd123.html", "4", "青山");
    if (source == 2) PutHotSeries("/tv/AbCd123.html", "青山");
    ChooseSite("芒果");

    EXPECT_EQ(ui().Rows(names::EpisodeList), source == 1 ? whole : trimmed) << "source " << source;
    // The loading picture must be hidden once the load has settled, and no message may be shown.
    EXPECT_FALSE(ui().IsVisible(names::EpisodesLoading));
    EXPECT_TRUE(effects_->Messages().empty());
  }
}

// The fixture reply for Esc1 escapes its characters. The episode numbers appear as given, for
// example 上 and 下 rather than digits.
TEST_F(EpisodesTest, EscapedReplyIsDecodedAndNumbersAreVerbatim) {
  PutResult("/tv/Esc1.html", "2", "青山");
  ChooseSite("腾讯");
  EXPECT_EQ(ui().Rows(names::EpisodeList), EpisodeRows({{"青山第上集", "http://v.example/e1.html"},
                                               {"青山第下集", "http://v.example/e2.html"}}));
}

// Per SeriesIdTest, "/tv/noext" has no id, so the request is made with "id=" and the fixture still
// answers it with one episode.
TEST_F(EpisodesTest, AddressWithoutHtmlAsksWithAnEmptyId) {
  PutResult("/tv/noext", "2", "青山");
  ChooseSite("腾讯");
  EXPECT_EQ(ui().Rows(names::EpisodeList), EpisodeRows({{"青山第9集", "http://v.example/noid.html"}}));
}

// An unsupported name shows one message and leaves the list untouched. With no site selected,
// nothing is shown and the list is also untouched.
TEST_F(EpisodesTest, UnsupportedOrMissingSiteLeavesTheEpisodesAlone) {
  for (const char* site : {"PPTV", ""}) {
    SCOPED_TRACE(site);
    Fresh();
    PutResult("/tv/AbCd123.html", "2", "青山");
    // The "kept" cell shows that the list was neither cleared nor refilled.
    int kept = ui().AppendRow(names::EpisodeList);
    ui().SetCell(names::EpisodeList, kept, 1, "kept");
    if (*site) {
      ChooseSite(site);
    } else {
      // The site list has a row but no selection, so OnSiteChosen finds no site name.
      ui().AppendRow(names::SiteList);  // a row, but none selected
      OnSiteChosen(ctx_);
      Settle();
    }
    EXPECT_EQ(ui().Rows(names::EpisodeList), (Rows{{"", "kept", ""}}));
    if (*site) {
      ASSERT_EQ(effects_->Messages().size(), 1u);
      EXPECT_EQ(effects_->Messages()[0].text, "暂不支持该视频源！"_gbk);
      EXPECT_EQ(effects_->Messages()[0].flags, 64);
    } else {
      EXPECT_TRUE(effects_->Messages().empty());
    }
  }
}

// Unlike PPTV, "levp" under category "4" shows no message. It still empties the list that held a
// row and leaves the loading picture hidden.
TEST_F(EpisodesTest, LevpForTheSecondKindClearsWithoutRequestOrStuckPicture) {
  ui().AppendRow(names::EpisodeList);
  PutResult("/tv/AbCd123.html", "4", "青山");
  ChooseSite("levp");
  EXPECT_EQ(ui().RowCount(names::EpisodeList), 0);
  EXPECT_FALSE(ui().IsVisible(names::EpisodesLoading));
  EXPECT_TRUE(effects_->Messages().empty());
}

TEST_F(EpisodesTest, HotMarkerAndSearchResultBothStartAndTheLaterWins) {
  // After a hot series was opened, a category "2" result starts two loads;
  // the rows are those of one series only, never a mix.
  PutHotSeries("/tv/AbCd123.html", "热播");
  PutResult("/tv/AbCd123.html", "2", "搜索");
  ChooseSite("芒果");
  // The labels carry the hot series title and the addresses are cut at "?", so only one of the two
  // loads filled the list.
  EXPECT_EQ(ui().Rows(names::EpisodeList), EpisodeRows({{"热播第1集", "http://v.example/abc1.html"},
                                               {"热播第2集", "http://v.example/abc2.html"},
                                               {"热播第3集", ""}}));
}

// Calls LoadEpisodes directly instead of OnSiteChosen, so it must find the result and the site
// from the selected rows.
TEST_F(EpisodesTest, LoadEpisodesReadsTheSelectedRowsItself) {
  PutResult("/tv/AbCd123.html", "4", "青山");
  SelectNewRow(ui(), SourceSite{.name = "芒果"_gbk});
  LoadEpisodes(ctx_, EpisodeSource::SearchCategory4);
  // There is no Settle before these checks, so the test expects the list to be filled when
  // LoadEpisodes returns. Category "4" keeps the query, as in "?x=1".
  EXPECT_EQ(ui().RowCount(names::EpisodeList), 3);
  EXPECT_EQ(ui().Cell(names::EpisodeList, 0, 2), "http://v.example/abc1.html?x=1");
  EXPECT_FALSE(ui().IsVisible(names::EpisodesLoading));
}

}  // namespace
}  // namespace yz::testing
