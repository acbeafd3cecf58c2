// The portal's page readers: for each, its name, its address, the markers of
// the block it reads, its pattern(s) and which group fills which field of its
// row. Patterns and markers are UTF-8 and read exactly as the portal writes
// its pages; "#引号" in a marker stands for a double quote. What is truly
// particular to one reader is a named function: the site names, the paid
// mark, the episode address.
#include "portal/reader_table.h"

#include "portal/episodes.h"
#include "portal/movie_sources.h"

namespace yz {

namespace {

Text SiteNameOfCode(std::string_view code) { return SiteDisplayName(Text(code)); }
Text SourceNameOfLink(std::string_view link) { return SourceName(Text(link)); }

// ---- catalogue lists: the item block of the three catalogue pages ----
const char* const kItemBlockStart = "<div class=#引号s-tab-main";
const char* const kItemBlockEnd = "div class=#引号b-ifradjx";

// Groups: 1 link target, 2 poster, 3 hint, 4 title.
const char* const kSeriesItemPattern =
    R"re(<li class="item">\s+<a class="js-tongjic" href="(.*?)">\s+)re"
    R"re(<div class="cover g-playicon">\s+<img src="(.*?)">\s+)re"
    R"re(<span class="hint">(.*?)</span>\s+</div>\s+<div class="detail">\s+)re"
    R"re(<p class="title g-clear">\s+<span class="s1">(.*?)</span>)re";

// Groups: 1 link target, 2 poster, 3 title.
const char* const kMovieOrVarietyItemPattern =
    R"re(<li class="item">\s+<a class="js-tongjic" href="(.*?)">[\s\S]*?)re"
    R"re(<img src="(.*?)">[\s\S]*?<span class="s1">(.*?)</span>)re";

// ---- search: groups 1 detail address, 2 title, 3 category, 4 poster, 5 play
// type, 6 episode count (series and shows only) ----
const char* const kShowsResultPattern =
    R"re(<a href="(.*?)" class="g-playicon js-playicon" title="(.*?)" )re"
    R"re(data-logger='ctype=detail'  data-longrecord=".*?_(2|3|4|)">[\s\S]*?)re"
    R"re(<img src="(.*?)"[\s\S]*?<span class="playtype">\[(.*?)\]</span>[\s\S]*?)re"
    R"re(<b>剧集：</b><span>(.*?)</span>)re";
const char* const kMoviesResultPattern =
    R"re(<a href="(.*?)" class="g-playicon js-playicon" title="(.*?)" )re"
    R"re(data-logger='ctype=detail'  data-longrecord=".*?_(1)">[\s\S]*?)re"
    R"re(<img src="(.*?)"[\s\S]*?<span class="playtype">\[(.*?)\]</span>)re";

// ---- detail pages: groups first name, second name, synopsis ----
const char* const kTwoNamePattern =
    R"re(<a class="name" href=".*?">(.*?)</a>[\s\S]*?)re"
    R"re(<a class="name" href=".*?">(.*?)</a>[\s\S]*?)re"
    R"re(<span>简介：</span>([\s\S]*?)<)re";
// Groups: first name, synopsis.
const char* const kOneNamePattern =
    R"re(<a class="name" href=".*?">(.*?)</a>[\s\S]*?<span>简介：</span>([\s\S]*?)<)re";

// ---- site pages: a series' own sites lie between "var serverdata" and
// "playtype". The last letter of each code repeats lazily up to the closing
// quote, so "qqq" and "img" are codes too. ----
const char* const kSitePattern =
    R"re({"ensite":"(qq*?|youku*?|qiyi*?|imgo*?|levp*?|sohu*?|leshi*?|PPTV*?)",)re";

// ---- episode pages, after escapes are decoded: groups 1 episode number,
// 2 link target ----
const char* const kEpisodePattern = R"re(<a data-num="(.*?)" data-daochu="to=.*?" href="(.*?)">)re";

// ---- movie pages: a link counts only when its closing tag ends the line
// (the pattern ends in a CR). Group 1 runs up to the last "html". ----
const char* const kSourcePattern =
    R"re(<a data-daochu=".*?" class=".*?" href="(.*html).*">(.*?)</a>)re" "\r";

// ---- variety pages: the first year's issues. Single quotes, two spaces after
// "<li", two before "/>"; group 2 stops at the first "html" of the link. ----
const char* const kIssuePattern =
    R"re(<li  title='(.*?)' class='.*?'><a href='(.*?html).*?' data-daochu=to=.*?><div )re"
    R"re(class='w-newfigure-imglink g-playicon js-playicon'> <img src='.*?' data-src='.*?' )re"
    R"re(alt='.*?'  /><span class='w-newfigure-hint'>(.*?)</span>)re";

template <class Row>
ReaderDefinition<Row> CatalogueReader(const char* name, const char* path, const char* pattern,
                                      std::vector<FieldForm<Row>> fields) {
  return {.name = name,
          .address = {AddressFrom::PortalPath, path},
          .blockStart = kItemBlockStart,
          .blockEnd = kItemBlockEnd,
          .patterns = {{pattern, std::move(fields)}},
          .fixedRows = kCatalogueRows};
}

// The last match stands.
ReaderDefinition<DetailLabels> DetailDefinition(const char* name, const char* start, const char* end,
                                                const char* pattern, const char* names,
                                                const char* synopsis) {
  return {.name = name,
          .address = {AddressFrom::DetailPage},
          .blockStart = start,
          .blockEnd = end,
          .patterns = {{pattern, {{&DetailLabels::names, names}, {&DetailLabels::synopsis, synopsis}}}},
          .taken = MatchesTaken::Last};
}

ReaderDefinition<SourceSite> SiteDefinition(const char* name, const char* start, const char* end) {
  return {.name = name,
          .address = {AddressFrom::DetailPage},
          .blockStart = start,
          .blockEnd = end,
          .patterns = {{kSitePattern, {{&SourceSite::name, "$1", &SiteNameOfCode}}}}};
}

ReaderDefinition<Episode> EpisodeDefinition(const char* name, const char* category, GroupClean address) {
  return {.name = name,
          .address = {AddressFrom::EpisodePage, "", category},
          .blockStart = "<div class=#引号num-tab-main g-clear js-tab",
          .blockEnd = "error",
          .unescapeFirst = true,
          .patterns = {{kEpisodePattern, {{&Episode::title, "${title}第$1集"}, {&Episode::address, "$2", address}}}}};
}

}  // namespace

const PageReader<HotSeriesEntry>& HotSeriesReader() {
  static const PageReader<HotSeriesEntry> reader(CatalogueReader<HotSeriesEntry>(
      "catalogue-tv", "/dianshi/list", kSeriesItemPattern,
      {{&HotSeriesEntry::caption, "$3  $4"},
       {&HotSeriesEntry::posterAddress, "$2"},
       {&HotSeriesEntry::detailPath, "$1"},
       {&HotSeriesEntry::title, "$4"}}));
  return reader;
}

const PageReader<NewMovieEntry>& NewMoviesReader() {
  static const PageReader<NewMovieEntry> reader(CatalogueReader<NewMovieEntry>(
      "catalogue-movies", "/dianying/list?cat=all&year=all&area=all&act=all&rank=createtime",
      kMovieOrVarietyItemPattern,
      {{&NewMovieEntry::caption, "$3"},
       {&NewMovieEntry::posterAddress, "$2"},
       {&NewMovieEntry::detailPath, "$1"},
       {&NewMovieEntry::title, "$3"}}));
  return reader;
}

const PageReader<HotVarietyEntry>& HotVarietyReader() {
  static const PageReader<HotVarietyEntry> reader(CatalogueReader<HotVarietyEntry>(
      "catalogue-variety", "/zongyi/list", kMovieOrVarietyItemPattern,
      {{&HotVarietyEntry::caption, "$3"},
       {&HotVarietyEntry::posterAddress, "$2"},
       {&HotVarietyEntry::detailPath, "$1"}}));
  return reader;
}

ReaderDefinition<SearchResult> SearchDefinition() {
  // The two kinds differ in their caption only.
  auto fields = [](const char* caption) {
    return std::vector<FieldForm<SearchResult>>{{&SearchResult::caption, caption},
                                                {&SearchResult::posterAddress, "$4"},
                                                {&SearchResult::detailAddress, "$1"},
                                                {&SearchResult::category, "$3"},
                                                {&SearchResult::title, "$2"}};
  };
  return {.name = "search",
          .address = {AddressFrom::SearchPage},
          .patterns = {{kShowsResultPattern, fields("$2\r\n\r\n集数： $6\r\n\r\n类型： $5")},
                       {kMoviesResultPattern, fields("$2\r\n\r\n类型： $5")}}};
}

const PageReader<SearchResult>& SearchReader() {
  static const PageReader<SearchResult> reader(SearchDefinition());
  return reader;
}

const PageReader<DetailLabels>& DetailReader(DetailProfile profile) {
  static const PageReader<DetailLabels> readers[] = {
      PageReader(DetailDefinition("details-movie", "演员：", "站点", kTwoNamePattern,
                                  "演员：  $1   $2", "简介：$3")),  // CastToSites
      PageReader(DetailDefinition("details-series", "演员：", "收起", kTwoNamePattern,
                                  "演员：  $1   $2", "简介：$3")),  // CastToFold
      PageReader(DetailDefinition("details-show", "主持：", "收起", kTwoNamePattern,
                                  "主持：  $1   $2", "简介：$3")),  // Hosts
      PageReader(DetailDefinition("details-series4", "导演：", "收起", kOneNamePattern,
                                  "导演：  $1", "简介：$2")),  // Director
  };
  return readers[static_cast<int>(profile)];
}

const PageReader<SourceSite>& SiteReader(SiteScope scope) {
  static const PageReader<SourceSite> serverData(SiteDefinition("sites-series", "var serverdata", "playtype"));
  // The second series kind names its sites anywhere in the page.
  static const PageReader<SourceSite> wholePage(SiteDefinition("sites-series4", "", ""));
  return scope == SiteScope::ServerDataBlock ? serverData : wholePage;
}

const PageReader<Episode>& EpisodeReader(EpisodeSource source) {
  // The TV series keep an episode's address up to its first "?"; the second
  // kind keeps it whole.
  static const PageReader<Episode> series(EpisodeDefinition("episodes-series", "2", &EpisodeAddressBeforeQuery));
  static const PageReader<Episode> series4(EpisodeDefinition("episodes-series4", "4", nullptr));
  return source == EpisodeSource::SearchCategory4 ? series4 : series;
}

const PageReader<MovieSource>& MovieSourceReader() {
  static const PageReader<MovieSource> reader(ReaderDefinition<MovieSource>{
      .name = "sources-movie",
      .address = {AddressFrom::DetailPage},
      .patterns = {{kSourcePattern,
                    {{&MovieSource::name, "${label}$2", &SourceNameOfLink}, {&MovieSource::address, "$1"}}}}});
  return reader;
}

const PageReader<VarietyIssue>& VarietyIssueReader() {
  static const PageReader<VarietyIssue> reader(ReaderDefinition<VarietyIssue>{
      .name = "issues-show",
      .address = {AddressFrom::DetailPage},
      .blockStart = "ul class=#引号list w-newfigure-list g-clear js-year-page",
      .blockEnd = "</ul>",
      .patterns = {{kIssuePattern, {{&VarietyIssue::title, "$3$1"}, {&VarietyIssue::address, "$2"}}}}});
  return reader;
}

}  // namespace yz
