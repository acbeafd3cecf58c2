// A search page and its posters from a server that offers HTTP/2 over TLS
// share one multiplexed connection. The server is nghttpd with a certificate
// made for the test and trusted only by this test's transfers.
#include <filesystem>
#include <fstream>
#include <string>

#include "controls/names.h"
#include "net/multi_exchange.h"
#include "portal/readers.h"
#include "portal_fixture.h"
#include "tls_front.h"

namespace yz::testing {
namespace {

namespace fs = std::filesystem;

// nghttpd serving `docroot` over TLS on 127.0.0.1.
ServerProcess StartNghttpd(const std::string& program, const fs::path& docroot,
                           const TestCertificate& certificate) {
  const int port = FreeLoopbackPort();
  return ServerProcess({program, "-a", "127.0.0.1", "-d", docroot.string(), std::to_string(port),
                        certificate.KeyFile(), certificate.CertFile()},
                       port);
}

using Http2PostersTest = PortalFixture;

TEST_F(Http2PostersTest, SearchPageAndItsPostersShareOneConnection) {
  const std::string nghttpd = FindProgram("nghttpd");
  if (nghttpd.empty()) GTEST_SKIP() << "nghttpd is not installed (Debian package nghttp2-server)";
  TestCertificate certificate;
  ASSERT_TRUE(certificate.Made()) << "the openssl program makes the test's certificate";

  constexpr int kPosters = 20;
  const fs::path docroot = fs::path(certificate.Dir()) / "docroot";
  fs::create_directory(docroot);
  for (int i = 0; i < kPosters; ++i)
    std::ofstream(docroot / ("p" + std::to_string(i) + ".jpg")) << "poster " << i;
  ServerProcess server = StartNghttpd(nghttpd, docroot, certificate);
  ASSERT_TRUE(server.Running());

  // The search page and its posters come from nghttpd.
  std::string page;
  for (int i = 0; i < kPosters; ++i) {
    std::string n = std::to_string(i);
    page += "<a href=\"/d/" + n + ".html\" class=\"g-playicon js-playicon\" title=\"t" + n +
            "\" data-logger='ctype=detail'  data-longrecord=\"so_1_1\">\n<img src=\"" +
            server.Base() + "/p" + n + ".jpg\">\n<span class=\"playtype\">[m]</span>\n";
  }
  std::ofstream(docroot / "index.php") << page;

  ctx_.transfers = MakeTransfers(ctx_.workers, certificate.CertFile());
  ctx_.addresses.searchHost = server.Base();
  ui().SetText(names::SearchBox, "t");
  StartTitleSearch(ctx_);
  Settle();

  ASSERT_EQ(ui().RowCount(names::ResultsList), kPosters);
  for (int i = 0; i < kPosters; ++i)
    EXPECT_EQ(ui().RowPicture(names::ResultsList, i), "poster " + std::to_string(i)) << i;
  EXPECT_EQ(ctx_.transfers->Http2Exchanges(), kPosters + 1);
  EXPECT_EQ(ctx_.transfers->ConnectionsOpened(), 1);
}

}  // namespace
}  // namespace yz::testing
