// check-portal: walks the portal as a user would, with the same commands,
// and tells for each reader whether it still finds its rows.
#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"

namespace yz::cli {

namespace {

const char* StatusWord(ExitStatus s) {
  switch (s) {
    case ExitStatus::Done: return "ok";
    case ExitStatus::RequestFailed: return "failed";
    default: return "empty";
  }
}

// The address a reader asked: its first failed request, else its first one.
Text AskedAddress(const std::vector<RequestLog::Entry>& requests) {
  for (const RequestLog::Entry& e : requests) {
    if (e.Failed()) return e.address;
  }
  return requests.empty() ? Text{} : requests.front().address;
}

class Walk {
 public:
  Walk(const Addresses& addresses, std::ostream& err) : addresses_(addresses), err_(err) {}

  // Runs one reader through its command and adds its line.
  Findings Step(const char* reader, const std::vector<std::string>& words) {
    Outcome o = RunWords(words, addresses_, err_);
    const Text address = AskedAddress(o.requests);
    const char* status = StatusWord(o.status);
    const Text rows = std::to_string(o.findings.found);
    report_.findings.lines.push_back({reader, status, rows, address});
    Json object = JsonObject({{"reader", reader}, {"status", status}});
    object["rows"] = o.findings.found;
    object["address"] = TextToUtf8(address);
    report_.findings.objects.push_back(std::move(object));
    ++report_.findings.found;
    report_.status = Worse(report_.status, o.status);
    return std::move(o.findings);
  }

  Outcome Report() { return std::move(report_); }

 private:
  const Addresses& addresses_;
  std::ostream& err_;
  Outcome report_;
};

// A string field of a finding, UTF-8 as the finding holds it ("" when absent).
std::string Utf8Field(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The readers behind a search result of one category.
void WalkResult(Walk& walk, const Json& result) {
  const std::string address = Utf8Field(result, "detailAddress");
  const std::string category = Utf8Field(result, "category");
  const std::string title = Utf8Field(result, "title");
  if (category == "1") {
    walk.Step("details-movie", {"details", "search", address, category});
    walk.Step("sources-movie", {"sources", "search", address, title});
  } else if (category == "2" || category == "4") {
    const std::string kind = category == "2" ? "series" : "series4";
    walk.Step(("details-" + kind).c_str(), {"details", "search", address, category});
    Findings sites = walk.Step(("sites-" + kind).c_str(), {"sites", "search", address, category});
    if (sites.found == 0) return;
    walk.Step(("episodes-" + kind).c_str(),
              {"episodes", "search" + category, Utf8Field(sites.objects.front(), "name"), address, title});
  } else if (category == "3") {
    walk.Step("details-show", {"details", "search", address, category});
    walk.Step("issues-show", {"issues", "search", address});
  }
}

}  // namespace

Outcome CheckPortal(const Args& args, const Addresses& addresses, std::ostream& err) {
  Walk walk(addresses, err);
  Findings hotSeries = walk.Step("catalogue-tv", {"catalogue", "tv"});
  walk.Step("catalogue-movies", {"catalogue", "movies"});
  walk.Step("catalogue-variety", {"catalogue", "variety"});

  std::string title = args.empty() ? std::string() : args.front();
  if (title.empty() && !hotSeries.objects.empty()) title = Utf8Field(hotSeries.objects.front(), "title");
  if (!title.empty()) {
    Findings results = walk.Step("search", {"search", title});
    std::vector<std::string> seen;
    for (const Json& result : results.objects) {
      const std::string category = Utf8Field(result, "category");
      if (std::find(seen.begin(), seen.end(), category) != seen.end()) continue;
      seen.push_back(category);
      WalkResult(walk, result);
    }
  }
  walk.Step("update-notice", {"check-update"});
  return walk.Report();
}

}  // namespace yz::cli
