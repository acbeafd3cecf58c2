// A page from a public host cannot point the program into the local
// network: the posters, detail pages and source pages it names are requested
// as a redirect from it would be. Every server here is on loopback: the
// search host's pages count as public through the context's test switch (as
// the redirect test's origin does), and the canary stands for a service on
// the local network.
#include <gtest/gtest.h>

#include "controls/page_requests.h"
#include "controls/rows.h"
#include "hostile_server.h"
#include "net/fetch.h"
#include "portal/readers.h"

namespace yz::testing {
namespace {

using namespace yz::literals;

constexpr int kResults = 20;

// A search page of `kResults` shows whose posters and detail pages are all
// on `elsewhere`.
std::string SearchPageNaming(const std::string& elsewhere) {
  std::string page;
  for (int i = 0; i < kResults; ++i) {
    const std::string n = std::to_string(i);
    page += "<a href=\"" + elsewhere + "/d" + n +
            ".html\" class=\"g-playicon js-playicon\" title=\"T" + n +
            "\" data-logger='ctype=detail'  data-longrecord=\"so_2_2\">\n<img src=\"" + elsewhere + "/p" + n +
            ".png\">\n<span class=\"playtype\">[x]</span>\n<b>" + "剧集：</b><span>1</span>\n"_gbk;
  }
  return page;
}

TEST(PageOrigins, APublicPageCannotSendTheProgramToLoopback) {
  HostileServer canary([](HostileConnection& c) { c.Send(HostileServer::Response("\x89PNG\r\n\x1A\n", "image/png")); });
  const std::string page = SearchPageNaming(canary.Base());
  HostileServer searchHost([&](HostileConnection& c) { c.Send(HostileServer::Response(page)); });

  for (const bool publicPages : {true, false}) {
    SCOPED_TRACE(publicPages ? "a public search host" : "a search host on this machine");
    const int before = canary.ConnectionCount();
    Context ctx;
    ctx.ui = std::make_shared<ControlModel>();
    ctx.effects = std::make_shared<RecordingEffects>();
    ctx.workers = std::make_shared<Workers>();
    ctx.transfers = MakeTransfers(ctx.workers);
    ctx.addresses.portalBase = ctx.addresses.searchHost = searchHost.Base();
    ctx.pagesCountAsPublic = publicPages;
    ControlModel& ui = *ctx.ui;

    ui.SetText(names::SearchBox, "x");
    SearchShowsWorker(ctx);
    ctx.workers->WaitIdle();
    ASSERT_EQ(ui.RowCount(names::ResultsList), kResults);
    // The detail panel, the sites, sources and issues of a result: each
    // requests the result's detail page, the panel its poster too.
    ui.SetSelectedRow(names::ResultsList, 3);
    LoadDetails(ctx, names::ResultsList);
    LoadSeriesSites(ctx);
    LoadMovieSources(ctx, OpenedFrom::SearchResult);
    LoadVarietyIssues(ctx, OpenedFrom::SearchResult);
    ctx.workers->WaitIdle();
    const int reached = canary.ConnectionCount() - before;
    RecordProperty(publicPages ? "loopback_requests_from_public_page" : "loopback_requests_from_local_page",
                   reached);
    if (publicPages) {
      EXPECT_EQ(reached, 0);
      for (int row = 0; row < kResults; ++row) EXPECT_EQ(ui.RowPicture(names::ResultsList, row), "") << row;
    } else {
      // 20 posters, the panel's poster and four detail pages, over fewer
      // connections where they are kept open.
      EXPECT_GT(reached, 0);
      EXPECT_EQ(ui.RowPicture(names::ResultsList, kResults - 1), "\x89PNG\r\n\x1A\n");
    }
    ctx.workers->Shutdown();
  }
}

TEST(PageOrigins, TheOriginOfAPageJudgesTheAddressesItNames) {
  HostileServer canary([](HostileConnection& c) { c.Send(HostileServer::Response("secret")); });
  HostileServer portal([](HostileConnection& c) { c.Send(HostileServer::Response("page")); });

  FetchPageOptions publicPage;
  publicPage.originCountsAsPublic = true;
  ASSERT_EQ(FetchPage(portal.Base(), publicPage), "page");
  EXPECT_EQ(publicPage.origin, "192.0.2.1");
  FetchPageOptions localPage;
  ASSERT_EQ(FetchPage(portal.Base(), localPage), "page");
  EXPECT_EQ(localPage.origin, "127.0.0.1");

  for (const auto& [origin, reaches] : {std::pair{publicPage.origin, false}, std::pair{localPage.origin, true},
                                        std::pair{std::string(), true}}) {
    SCOPED_TRACE(origin);
    const int before = canary.ConnectionCount();
    FetchPageOptions page;
    page.namedFrom = origin;
    EXPECT_EQ(FetchPage(canary.Base() + "/d.html", page), reaches ? "secret" : "");
    FetchPageInetOptions poster;
    poster.namedFrom = origin;
    EXPECT_EQ(FetchPageInet(canary.Base() + "/p.png", poster), reaches ? "secret" : "");
    if (!reaches) {
      EXPECT_EQ(poster.outcome.status, net::RequestStatus::ConnectFailed);
    }
    EXPECT_EQ(canary.ConnectionCount() - before, reaches ? 2 : 0);
  }
}

}  // namespace
}  // namespace yz::testing
