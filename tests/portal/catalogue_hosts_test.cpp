// Link paths on a catalogue page stay on the portal's host, whatever they
// hold: the detail panel and the series sites request only the portal.
#include <string>
#include <vector>

#include "controls/names.h"
#include "portal/readers.h"
#include "portal_fixture.h"
#include "raw_http_server.h"

namespace yz::testing {
namespace {

// Builds one series item whose href is the given link; the other cells hold fixed filler, so only
// the link differs between rows.
std::string SeriesItem(const std::string& link) {
  return "<li class=\"item\">\n  <a class=\"js-tongjic\" href=\"" + link +
         "\">\n    <div class=\"cover g-playicon\">\n      <img src=\"\">\n"
         "      <span class=\"hint\"></span>\n    </div>\n    <div class=\"detail\">\n"
         "      <p class=\"title g-clear\">\n        <span class=\"s1\">t</span>\n      </p>\n"
         "    </div>\n  </a>\n</li>\n";
}

class CatalogueHostsTest : public PortalFixture {};

TEST_F(CatalogueHostsTest, LinkPathsRequestOnlyThePortalsHost) {
  // A second server that no case may ever reach; its port is spliced into the links below.
  RawHttpServer elsewhere;
  const std::string other = "127.0.0.1:" + std::to_string(elsewhere.Port());
  struct Case {
    std::string link;
    std::string requested;  // the request line's target at the portal; empty: no request
  };
  // Links starting with "@" or "." are requested on the portal as paths with a leading "/", while
  // network-path and absolute links yield no request at all.
  const std::vector<Case> cases = {
      {"@" + other + "/at", "/@" + other + "/at"},
      {".evil.invalid/dot", "/.evil.invalid/dot"},
      {"//" + other + "/network-path", ""},
      {"http://" + other + "/absolute", ""},
      {"/detail/plain.html", "/detail/plain.html"},
  };
  std::string items;
  for (const Case& c : cases) items += SeriesItem(c.link);
  const std::string page = "<div class=\"s-tab-main\">\n<ul>\n" + items +
                           "</ul>\n</div>\n<div class=\"b-ifradjx\"></div>\n";
  // Only the list request gets the page, and every other target gets a filler body, so each
  // request is still recorded.
  RawHttpServer portal([&](const RawRequest& r) {
    bool list = r.RequestLine().rfind("GET /dianshi/list ", 0) == 0;
    return RawHttpServer::Response("200 OK", {}, list ? page : "nothing here");
  });
  ctx_.addresses.portalBase = portal.Base();

  LoadHotSeriesList(ctx_);
  ui().SetCurrentPage(names::CataloguePages, 0);
  // Items are built in case order, so row i of the series list carries case i's link.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.link);
    // Counting first limits the checks to the requests this case adds.
    const std::size_t before = portal.Requests().size();
    ui().SetSelectedRow(names::HotSeriesList, static_cast<int>(i));
    OnCataloguePressed(ctx_, names::HotSeriesList);  // the detail panel
    Settle();
    OpenHotSeries(ctx_);  // the series' sites
    Settle();
    std::vector<RawRequest> seen = portal.Requests();
    std::vector<std::string> lines;
    for (std::size_t k = before; k < seen.size(); ++k) {
      lines.push_back(seen[k].RequestLine());
      // Every added request must name the portal's own host and port.
      EXPECT_NE(seen[k].head.find("\r\nHost: 127.0.0.1:" + std::to_string(portal.Port()) + "\r\n"),
                std::string::npos);
    }
    std::vector<std::string> expected;
    // Pressing for the detail panel and opening the series each request the same target, giving
    // two identical lines.
    if (!c.requested.empty()) expected.assign(2, "GET " + c.requested + " HTTP/1.1");
    EXPECT_EQ(lines, expected);
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

}  // namespace
}  // namespace yz::testing
