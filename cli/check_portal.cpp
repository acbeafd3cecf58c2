// check-portal: walks the portal with the readers of the reader table, in one
// fixed order, and prints a line for each as soon as it is done: ok, empty
// with the step that missed, failed, or not reached and why.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cell_output.h"
#include "check_portal.h"
#include "core/update_check.h"
#include "failed_requests.h"
#include "portal/episodes.h"
#include "portal/reader_loads.h"
#include "portal/reader_table.h"
#include "session.h"

namespace yz::cli {

namespace {

const char* const kNoAnswer = "the request got no whole answer";

// A search result's kinds in walk order, with the readers behind each.
// The order in which a result is opened: series, second series kind, show,
// movie.
struct ResultKindReaders {
  const char* category;
  DetailProfile details;
};
constexpr ResultKindReaders kResultKinds[] = {
    {"2", DetailProfile::CastToFold},
    {"4", DetailProfile::Director},
    {"3", DetailProfile::Hosts},
    {"1", DetailProfile::CastToSites},
};

class Walk {
 public:
  Walk(const Addresses& addresses, const CheckPortalPrinter& printer, std::ostream& err)
      : session_(addresses, err), printer_(printer), err_(err) {}

  // Runs one reader and fills its line, unprinted; the rows it found.
  template <class Row>
  std::vector<Row> Read(const PageReader<Row>& reader, const ReadInput& input, ReaderLine& line) {
    const std::size_t since = session_.ctx().requests->Size();
    line = {reader.Name()};
    ReadResult<Row> result = ReadFromPortal(session_.ctx(), reader, input, line.address);
    if (ReportFailedSince(since)) {
      line.status = ReaderStatus::Failed;
      line.why = kNoAnswer;
      return {};
    }
    if (result.miss) {
      line.status = ReaderStatus::Empty;
      line.why = DescribeMiss(*result.miss);
      return {};
    }
    // A catalogue list keeps rows for items the page lacks: they do not count.
    if (result.rows.size() > static_cast<std::size_t>(result.matches)) result.rows.resize(result.matches);
    line.status = ReaderStatus::Ok;
    line.rows = static_cast<int>(result.rows.size());
    return std::move(result.rows);
  }

  // Runs one reader and prints its line; the rows it found.
  template <class Row>
  std::vector<Row> Step(const PageReader<Row>& reader, const ReadInput& input) {
    ReaderLine line;
    std::vector<Row> rows = Read(reader, input, line);
    Print(line);
    return rows;
  }

  // Says on stderr, as every command does, which requests since `since`
  // got no whole answer and why; true when one did.
  bool ReportFailedSince(std::size_t since) {
    const std::vector<RequestLog::Entry> requests = session_.ctx().requests->Since(since);
    if (std::none_of(requests.begin(), requests.end(), [](const RequestLog::Entry& e) { return e.Failed(); }))
      return false;
    ReportFailedRequests(err_, requests);
    return true;
  }

  void NotReached(const char* reader, const std::string& why) {
    Print({reader, ReaderStatus::NotReached, 0, {}, why});
  }

  void Print(const ReaderLine& line) {
    printer_(line);
    status_ = Worse(status_, StatusOf(line.status));
  }

  const Context& ctx() { return session_.ctx(); }
  ExitStatus Status() const { return status_; }

 private:
  static ExitStatus StatusOf(ReaderStatus s) {
    switch (s) {
      case ReaderStatus::Ok: return ExitStatus::Done;
      case ReaderStatus::Failed: return ExitStatus::RequestFailed;
      default: return ExitStatus::NothingFound;
    }
  }

  Session session_;
  const CheckPortalPrinter& printer_;
  std::ostream& err_;
  ExitStatus status_ = ExitStatus::Done;
};

// The readers behind the first result of one kind; `result` is null when
// the walk could not get one, `why` then says why.
void WalkResultKind(Walk& walk, const ResultKindReaders& kind, const SearchResult* result,
                    const std::string& why) {
  const std::string category = kind.category;
  const PageReader<DetailLabels>& details = DetailReader(kind.details);
  // The second series kind names its sites anywhere in the page.
  const PageReader<SourceSite>& sites =
      SiteReader(category == "2" ? SiteScope::ServerDataBlock : SiteScope::WholePage);
  const EpisodeSource source = category == "4" ? EpisodeSource::SearchCategory4 : EpisodeSource::SearchCategory2;
  const PageReader<Episode>& episodes = EpisodeReader(source);
  if (!result) {
    walk.NotReached(details.Name(), why);
    if (category == "3") {
      walk.NotReached(VarietyIssueReader().Name(), why);
    } else if (category == "1") {
      walk.NotReached(MovieSourceReader().Name(), why);
    } else {
      walk.NotReached(sites.Name(), why);
      walk.NotReached(episodes.Name(), why);
    }
    return;
  }
  const ReadInput opened{.detailAddress = result->detailAddress};
  walk.Step(details, opened);
  if (category == "3") {
    walk.Step(VarietyIssueReader(), opened);
    return;
  }
  if (category == "1") {
    walk.Step(MovieSourceReader(), {.detailAddress = result->detailAddress, .label = result->title + "  "});
    return;
  }
  // The episodes of the first listed site that has an episode page.
  const std::vector<SourceSite> listed = walk.Step(sites, opened);
  if (listed.empty()) {
    walk.NotReached(episodes.Name(), std::string(sites.Name()) + " found no site");
    return;
  }
  for (const SourceSite& site : listed) {
    if (std::optional<Text> code = SiteCodeFor(site.name, source)) {
      walk.Step(episodes, {.detailAddress = result->detailAddress, .siteCode = *code, .title = result->title});
      return;
    }
  }
  walk.NotReached(episodes.Name(), "no site " + std::string(sites.Name()) + " found has an episode page");
}

bool IsSeries(const SearchResult& r) { return r.category == "2" || r.category == "4"; }

void WalkSearch(Walk& walk, const Text& title, bool titleFromHotList, const std::string& whyNoTitle) {
  const PageReader<SearchResult>& search = SearchReader();
  std::vector<SearchResult> results;
  std::string why;
  bool seriesMissing = false;
  if (title.empty()) {
    walk.NotReached(search.Name(), whyNoTitle);
    why = "the search was not reached";
  } else {
    ReaderLine line;
    results = walk.Read(search, {.typed = title}, line);
    why = line.status == ReaderStatus::Failed ? "the search got no whole answer" : "the search found no result";
    // The hot TV series searched for by its title must come back as a series.
    if (!results.empty() && titleFromHotList) {
      seriesMissing = std::none_of(results.begin(), results.end(), [&](const SearchResult& r) {
        return IsSeries(r) && FindText(r.title, title) != 0;
      });
    }
    if (seriesMissing) {
      line.status = ReaderStatus::Empty;
      line.why = "no series titled '" + TextToUtf8(title) + "' among the results";
    }
    walk.Print(line);
  }
  for (const ResultKindReaders& kind : kResultKinds) {
    const SearchResult* first = nullptr;
    for (const SearchResult& r : results) {
      if (r.category == kind.category) {
        first = &r;
        break;
      }
    }
    if (first) {
      WalkResultKind(walk, kind, first, {});
    } else if (std::string(kind.category) == "2" && titleFromHotList) {
      // The hot TV series was to be found.
      WalkResultKind(walk, kind, nullptr, results.empty() ? why : "the search found no series");
    } else if (results.empty() && !titleFromHotList) {
      // Of a title typed, any kind may have been missed.
      WalkResultKind(walk, kind, nullptr, why);
    }
    // Otherwise the title has no result of this kind: nothing to walk.
  }
}

void WalkUpdateNotice(Walk& walk) {
  const std::size_t since = walk.ctx().requests->Size();
  const UpdateNotice notice = ReadUpdateNotice(walk.ctx());
  ReaderLine line{"update-notice", ReaderStatus::Ok, 1, walk.ctx().addresses.notice};
  if (walk.ReportFailedSince(since)) {
    line = {"update-notice", ReaderStatus::Failed, 0, line.address, kNoAnswer};
  } else if (notice.versionMiss) {
    line = {"update-notice", ReaderStatus::Empty, 0, line.address, DescribeMiss(*notice.versionMiss)};
  } else if (JudgeNotice(walk.ctx(), notice) == UpdateVerdict::Unknown) {
    // Both markers there, nothing between them.
    line = {"update-notice", ReaderStatus::Empty, 0, line.address, "the notice names no version"};
  }
  walk.Print(line);
}

}  // namespace

const char* StatusWord(ReaderStatus s) {
  switch (s) {
    case ReaderStatus::Ok: return "ok";
    case ReaderStatus::Empty: return "empty";
    case ReaderStatus::Failed: return "failed";
    case ReaderStatus::NotReached: return "not reached";
  }
  return "";
}

ExitStatus CheckPortal(const Args& args, const Addresses& addresses, const CheckPortalPrinter& print,
                       std::ostream& err) {
  Walk walk(addresses, print, err);
  const std::vector<HotSeriesEntry> hotSeries = walk.Step(HotSeriesReader(), {});
  walk.Step(NewMoviesReader(), {});
  walk.Step(HotVarietyReader(), {});

  Text title = args.empty() ? Text{} : Utf8ToText(args.front());
  const bool fromHotList = title.empty();
  for (const HotSeriesEntry& entry : hotSeries) {
    if (!fromHotList || !title.empty()) break;
    title = entry.title;
  }
  WalkSearch(walk, title, fromHotList, std::string(HotSeriesReader().Name()) + " gave no title to search for");
  WalkUpdateNotice(walk);
  return walk.Status();
}

}  // namespace yz::cli

namespace yz::cli {

ExitStatus RunCheckPortal(const Args& args, const Addresses& addresses, bool json, std::ostream& out,
                          std::ostream& err) {
  auto print = [&](const ReaderLine& line) {
    const char* status = StatusWord(line.status);
    if (json) {
      Json object = JsonObject({{"reader", line.reader}, {"status", status}});
      object["rows"] = line.rows;
      object["address"] = TextToUtf8(line.address);
      if (!line.why.empty()) object["why"] = line.why;
      out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    } else {
      PrintRows(out, {{line.reader, status, std::to_string(line.rows), line.address}});
    }
    // Each line as its reader finishes, also into a pipe: a slow portal is
    // watched reader by reader.
    out.flush();
    if (line.status == ReaderStatus::NotReached) {
      err << "yingzhou-cli: " << line.reader << " not reached: " << EscapeCell(line.why) << "\n";
    } else if (!line.why.empty()) {
      err << "yingzhou-cli: " << line.reader << ": " << EscapeCell(line.why) << "\n";
    }
  };
  return CheckPortal(args, addresses, print, err);
}

}  // namespace yz::cli
