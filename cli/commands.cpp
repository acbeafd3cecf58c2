/*
 * Defines the CLI's commands as a table of name, variant, parameters and run function, finds the
 * one the words name, runs it and prints what it found. Most commands run in a fresh Session: they
 * put a selection or text into its UI, call the handler a window event would, wait for its workers
 * and read the filled list or labels back as Findings. InSession turns those findings and the
 * request log into an exit status; check-portal alone prints its own lines through the printing
 * hook.
 */
#include "commands.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/shell.h"
#include "core/update_check.h"
#include "controls/control_model.h"
#include "controls/names.h"
#include "failed_requests.h"
#include "play/play.h"
#include "portal/readers.h"
#include "check_portal.h"
#include "session.h"

namespace yz::cli {
using namespace literals;

namespace {

// The named fields of each typed row, in the order they are printed.
std::vector<Field> NamedFields(const SearchResult& r) {
  return {{"caption", r.caption}, {"posterAddress", r.posterAddress},
          {"detailAddress", r.detailAddress}, {"category", r.category}, {"title", r.title}};
}
// Hot series and new movie rows share these four fields; hot variety rows carry no title, so their
// overload below lists three.
template <class Entry>
std::vector<Field> CatalogueFields(const Entry& r) {
  return {{"caption", r.caption}, {"posterAddress", r.posterAddress},
          {"detailPath", r.detailPath}, {"title", r.title}};
}
std::vector<Field> NamedFields(const HotSeriesEntry& r) { return CatalogueFields(r); }
std::vector<Field> NamedFields(const NewMovieEntry& r) { return CatalogueFields(r); }
std::vector<Field> NamedFields(const HotVarietyEntry& r) {
  return {{"caption", r.caption}, {"posterAddress", r.posterAddress}, {"detailPath", r.detailPath}};
}
std::vector<Field> NamedFields(const SourceSite& r) { return {{"name", r.name}}; }
std::vector<Field> NamedFields(const Episode& r) { return {{"title", r.title}, {"address", r.address}}; }
std::vector<Field> NamedFields(const MovieSource& r) { return {{"name", r.name}, {"address", r.address}}; }
std::vector<Field> NamedFields(const VarietyIssue& r) { return {{"title", r.title}, {"address", r.address}}; }

using SessionRun = std::function<Findings(Session&, const Args&)>;

// Runs `run` in a fresh session and judges what it found: a failed request
// first, then nothing found or a message, else done.
std::function<Outcome(const Args&, const Addresses&, std::ostream&)> InSession(SessionRun run) {
  return [run](const Args& args, const Addresses& addresses, std::ostream& err) {
    Session session(addresses, err);
    Outcome o;
    o.findings = run(session, args);
    // Waits for the session's workers before reading its request log, so requests they made count
    // in the failure check below.
    session.WaitForWorkers();
    o.requests = session.Requests();
    // A failed request outranks an empty result: a run that failed and found nothing still exits
    // with RequestFailed.
    if (session.AnyRequestFailed()) {
      o.status = ExitStatus::RequestFailed;
    } else if (o.findings.found == 0 || session.ShowedMessage()) {
      o.status = ExitStatus::NothingFound;
    }
    return o;
  };
}

// The list's rows: every cell for the text output, the typed row's fields
// for JSON. The workers are done, so both reads see the same rows.
template <class Row>
Findings ListFindings(Session& s) {
  s.WaitForWorkers();
  Findings f;
  std::vector<std::vector<Text>> cells = s.ui().Rows(Row::kList);
  const std::vector<Row> rows = s.ui().RowsOf<Row>();
  // Rows are paired by index and stop at the shorter list: 5 cell rows and 4 typed rows give 4
  // findings.
  for (std::size_t i = 0; i < rows.size() && i < cells.size(); ++i) {
    AddRow(f, std::move(cells[i]), NamedFields(rows[i]));
  }
  return f;
}

Findings DetailFindings(Session& s) {
  s.WaitForWorkers();
  const Text names = s.ui().GetText(names::CastLabel);
  const Text synopsis = s.ui().GetText(names::SynopsisLabel);
  Findings f;
  f.lines = {{names}, {synopsis}};
  f.objects = {JsonObject({{"names", names}, {"synopsis", synopsis}})};
  // found counts the filled labels, 0 to 2; with both blank InSession reports NothingFound.
  f.found = IsFilled(names) + IsFilled(synopsis);
  return f;
}

// Selects a catalogue row that holds only its detail path.
template <class Entry>
void SelectDetailPath(Session& s, const std::string& path) {
  s.PutSelected(Entry{.detailPath = Utf8ToText(path)});
}

// Ties a catalogue variant to its list name, its page index and the two functions that differ by
// row type, so the catalogue and details commands share one lambda each.
struct CatalogueList {
  const char* list;
  int page;  // of the catalogue pages
  void (*selectDetailPath)(Session&, const std::string&);
  Findings (*findings)(Session&);
};
// The keys are the variant words the loops in MakeCommands register, so at() in the commands below
// always finds its entry.
const std::map<std::string, CatalogueList> kCatalogues = {
    {"tv", {HotSeriesEntry::kList, 0, &SelectDetailPath<HotSeriesEntry>, &ListFindings<HotSeriesEntry>}},
    {"movies", {NewMovieEntry::kList, 1, &SelectDetailPath<NewMovieEntry>, &ListFindings<NewMovieEntry>}},
    {"variety", {HotVarietyEntry::kList, 2, &SelectDetailPath<HotVarietyEntry>, &ListFindings<HotVarietyEntry>}},
};

SessionRun CatalogueCommand(const std::string& kind) {
  return [kind](Session& s, const Args&) {
    const CatalogueList& c = kCatalogues.at(kind);
    // The catalogue command only switches the inner tab to the list's page and reads back what
    // that handler filled in.
    OnInnerTabChanged(s.ctx(), c.page);
    return c.findings(s);
  };
}

SessionRun CatalogueDetailsCommand(const std::string& kind) {
  return [kind](Session& s, const Args& a) {
    const CatalogueList& c = kCatalogues.at(kind);
    // The page is made current before the row is selected and the press handler runs, so the
    // handler acts with that catalogue page showing.
    s.ui().SetCurrentPage(names::CataloguePages, c.page);
    c.selectDetailPath(s, a[0]);
    OnCataloguePressed(s.ctx(), c.list);
    return DetailFindings(s);
  };
}

SessionRun EpisodesCommand(const std::string& variant) {
  return [variant](Session& s, const Args& a) {
    // Arguments arrive in the order SITE_NAME, DETAIL, TITLE registered for the episodes commands;
    // DETAIL is a detail path for tv and a detail address for the search variants.
    const std::string& site = a[0];
    const std::string& detail = a[1];
    const std::string& title = a[2];
    if (variant == "tv") {
      s.ui().SetText(names::SeriesMarkerBox, "推荐电视剧"_gbk);
      s.PutSelected(HotSeriesEntry{.detailPath = Utf8ToText(detail), .title = Utf8ToText(title)});
    } else {
      // search2 selects a result of category 2, search4 one of category 4; the tv variant instead
      // sets the series marker box and selects a hot series row.
      s.PutSelected(SearchResult{.detailAddress = Utf8ToText(detail),
                                 .category = variant == "search2" ? "2" : "4",
                                 .title = Utf8ToText(title)});
    }
    // The site is selected last, after the row it belongs to, and OnSiteChosen then works from
    // both selections to fill the episode list.
    s.PutSelected(SourceSite{.name = Utf8ToText(site)});
    OnSiteChosen(s.ctx());
    return ListFindings<Episode>(s);
  };
}

std::string CheckPlayLine(const Args& a) {
  const std::string& line = a[0];
  // Only exact matches against names::menu::PlayLines pass; an empty result means valid, any other
  // text is the usage error FindCommand reports.
  for (const char* known : names::menu::PlayLines) {
    if (line == known) return "";
  }
  return "play: LINE must be 默认, 线路1, 线路2 or 线路3, not '" + line + "'";
}

Findings PlayFindings(Session& s, const Args& a) {
  // An empty page address plays nothing: no address to show.
  if (!IsFilled(Utf8ToText(a[1]))) return {};
  // The printed address is the chosen line's prefix followed by the page address as given.
  const Text address = LinePrefix(s.ctx().addresses, a[0]) + Utf8ToText(a[1]);
  Findings f;
  AddRow(f, {address}, {{"address", address}});
  return f;
}

Findings UpdateFindings(Session& s, const Args&) {
  UpdateNotice notice = ReadUpdateNotice(s.ctx());
  Findings f;
  // Unknown still prints a "failed" line but leaves found at 0, so InSession exits with
  // NothingFound; Current and NewVersion set found to 1.
  switch (JudgeNotice(s.ctx(), notice)) {
    case UpdateVerdict::Unknown:
      f.lines = {{"failed"}};
      f.objects = {JsonObject({{"status", "failed"}, {"version", notice.latestVersion}})};
      break;
    case UpdateVerdict::Current:
      f.lines = {{"up-to-date"}};
      f.objects = {JsonObject({{"status", "up-to-date"}, {"version", notice.latestVersion}})};
      f.found = 1;
      break;
    case UpdateVerdict::NewVersion:
      f.lines = {{"new " + notice.latestVersion}};
      f.objects = {JsonObject({{"status", "new"}, {"version", notice.latestVersion}})};
      f.found = 1;
      break;
  }
  return f;
}

Command In(std::string name, std::string variant, std::vector<std::string> parameters,
           SessionRun run) {
  // The two empty slots are the optional parameters and the check; the printing hook stays unset,
  // so RunCommand goes through RunWords.
  return {std::move(name), std::move(variant), std::move(parameters), {}, {}, InSession(std::move(run))};
}

std::vector<Command> MakeCommands() {
  std::vector<Command> c;
  for (const char* kind : {"tv", "movies", "variety"}) c.push_back(In("catalogue", kind, {}, CatalogueCommand(kind)));
  c.push_back(In("search", "", {"TITLE"}, [](Session& s, const Args& a) {
    s.ui().SetText(names::SearchBox, Utf8ToText(a[0]));
    StartTitleSearch(s.ctx());
    return ListFindings<SearchResult>(s);
  }));

  c.push_back(In("details", "search", {"DETAIL_ADDRESS", "CATEGORY"}, [](Session& s, const Args& a) {
    s.PutSelected(SearchResult{.detailAddress = Utf8ToText(a[0]), .category = Utf8ToText(a[1])});
    OnResultsPressed(s.ctx());
    return DetailFindings(s);
  }));
  for (const char* kind : {"tv", "movies", "variety"})
    c.push_back(In("details", kind, {"DETAIL_PATH"}, CatalogueDetailsCommand(kind)));

  c.push_back(In("sites", "tv", {"DETAIL_PATH"}, [](Session& s, const Args& a) {
    SelectDetailPath<HotSeriesEntry>(s, a[0]);
    OpenHotSeries(s.ctx());
    return ListFindings<SourceSite>(s);
  }));
  c.push_back(In("sites", "search", {"DETAIL_ADDRESS", "CATEGORY"}, [](Session& s, const Args& a) {
    s.PutSelected(SearchResult{.detailAddress = Utf8ToText(a[0]), .category = Utf8ToText(a[1])});
    LoadSeriesSites(s.ctx());
    return ListFindings<SourceSite>(s);
  }));

  for (const char* variant : {"search2", "search4", "tv"})
    c.push_back(In("episodes", variant, {"SITE_NAME", "DETAIL", "TITLE"}, EpisodesCommand(variant)));

  c.push_back(In("sources", "movies", {"DETAIL_PATH", "TITLE"}, [](Session& s, const Args& a) {
    s.PutSelected(NewMovieEntry{.detailPath = Utf8ToText(a[0]), .title = Utf8ToText(a[1])});
    OnNewMovieDoubleClicked(s.ctx());
    return ListFindings<MovieSource>(s);
  }));
  c.push_back(In("sources", "search", {"DETAIL_ADDRESS", "TITLE"}, [](Session& s, const Args& a) {
    s.PutSelected(SearchResult{.detailAddress = Utf8ToText(a[0]), .category = "1", .title = Utf8ToText(a[1])});
    OpenSearchResult(s.ctx());
    return ListFindings<MovieSource>(s);
  }));

  c.push_back(In("issues", "variety", {"DETAIL_PATH"}, [](Session& s, const Args& a) {
    SelectDetailPath<HotVarietyEntry>(s, a[0]);
    OnHotVarietyDoubleClicked(s.ctx());
    return ListFindings<VarietyIssue>(s);
  }));
  c.push_back(In("issues", "search", {"DETAIL_ADDRESS"}, [](Session& s, const Args& a) {
    s.PutSelected(SearchResult{.detailAddress = Utf8ToText(a[0]), .category = "3"});
    OpenSearchResult(s.ctx());
    return ListFindings<VarietyIssue>(s);
  }));

  Command play = In("play", "", {"LINE", "PAGE_ADDRESS"}, PlayFindings);
  play.check = CheckPlayLine;
  c.push_back(play);
  c.push_back(In("check-update", "", {}, UpdateFindings));
  // check-portal sets no run function but a printing hook, with TITLE optional, so it prints each
  // reader's line itself instead of returning Findings.
  c.push_back({"check-portal", "", {}, {"TITLE"}, {}, {}, RunCheckPortal});
  return c;
}

}  // namespace

const std::vector<Command>& Commands() {
  // Built once on first use; FindCommand hands out pointers into this vector, which stay valid for
  // the program's life.
  static const std::vector<Command> commands = MakeCommands();
  return commands;
}

std::string UsageOf(const Command& c) {
  std::string usage = c.name;
  if (!c.variant.empty()) usage += " " + c.variant;
  for (const std::string& p : c.parameters) usage += " " + p;
  for (const std::string& p : c.optional) usage += " [" + p + "]";
  return usage;
}

// Trace: {"details", "tv", "/x"} matches the four details commands, the variant tv picks one, args
// become {"/x"}, and one required parameter with no optional ones passes the count.
const Command* FindCommand(const std::vector<std::string>& words, Args& args, std::string& error) {
  if (words.empty()) {
    error = "no command given";
    return nullptr;
  }
  std::vector<const Command*> named;
  for (const Command& c : Commands()) {
    if (c.name == words[0]) named.push_back(&c);
  }
  if (named.empty()) {
    error = "unknown command '" + words[0] + "'";
    return nullptr;
  }
  // Whether a name takes a variant is decided by the first command registered under it.
  const Command* command = named.front();
  std::size_t first = 1;
  if (!command->variant.empty()) {
    command = nullptr;
    std::string choices;
    for (const Command* c : named) {
      choices += (choices.empty() ? "" : ", ") + c->variant;
      // All variants are collected for the message even after a match, e.g. "details needs one of:
      // search, tv, movies, variety".
      if (words.size() > 1 && c->variant == words[1]) command = c;
    }
    if (!command) {
      error = words[0] + " needs one of: " + choices;
      return nullptr;
    }
    first = 2;
  }
  args.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
  const std::size_t least = command->parameters.size();
  // The count must lie between the required parameters and those plus the optional ones:
  // check-portal takes 0 or 1.
  if (args.size() < least || args.size() > least + command->optional.size()) {
    error = "usage: yingzhou-cli [options] " + UsageOf(*command);
    return nullptr;
  }
  if (command->check) error = command->check(args);
  return error.empty() ? command : nullptr;
}

Outcome RunWords(const std::vector<std::string>& words, const Addresses& addresses,
                 std::ostream& err) {
  Args args;
  std::string error;
  const Command* command = FindCommand(words, args, error);
  if (!command) {
    err << "yingzhou-cli: " << error << "\nTry 'yingzhou-cli --help'.\n";
    return {ExitStatus::Usage, {}, {}};
  }
  return command->run(args, addresses, err);
}

namespace {

bool AnyFilled(const Json& object) {
  for (const Json& value : object) {
    if (value.is_string() && IsFilled(value.get<std::string>())) return true;
  }
  return false;
}

// What is left of the findings when a request failed: the rows that pages
// which came filled. The blank rows a list keeps for a page that never came
// say nothing.
Findings RowsThatCame(Findings f) {
  std::erase_if(f.lines, [](const std::vector<Text>& cells) {
    return std::none_of(cells.begin(), cells.end(), [](const Text& c) { return IsFilled(c); });
  });
  std::erase_if(f.objects, [](const Json& object) { return !AnyFilled(object); });
  return f;
}

}  // namespace

ExitStatus RunCommand(const std::vector<std::string>& words, const Addresses& addresses, bool json,
                      std::ostream& out, std::ostream& err) {
  Args args;
  std::string error;
  const Command* command = FindCommand(words, args, error);
  // Commands with a printing hook write their own output and return here; for the rest the lookup
  // is repeated inside RunWords, which also prints any usage error.
  if (command && command->printing) return command->printing(args, addresses, json, out, err);
  Outcome o = RunWords(words, addresses, err);
  // On a failed request the failures go to err and only rows with content are kept, but they are
  // still printed and the status stays RequestFailed.
  if (o.status == ExitStatus::RequestFailed) {
    ReportFailedRequests(err, o.requests);
    o.findings = RowsThatCame(std::move(o.findings));
  }
  if (json) {
    PrintJsonLines(out, o.findings);
  } else {
    PrintTsv(out, o.findings);
  }
  return o.status;
}

}  // namespace yz::cli
