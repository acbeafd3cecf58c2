// A test authority trusted through the ca-file setting (or the certificate
// variables), not the system's bundle: an HTTP/2 server over TLS answers the
// program's requests, directly or through a CONNECT proxy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "controls/page_requests.h"
#include "core/program_addresses.h"
#include "core/settings_file.h"
#include "loopback_proxy.h"
#include "net/certificate_file.h"
#include "net/multi_exchange.h"
#include "tls_front.h"

namespace yz {
namespace {

namespace fs = std::filesystem;

class CertificatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string nghttpd = FindProgram("nghttpd");
    if (nghttpd.empty()) GTEST_SKIP() << "nghttpd is not installed (Debian package nghttp2-server)";
    ASSERT_TRUE(certificate_.Made()) << "the openssl program makes the test's certificate";
    const fs::path docroot = fs::path(certificate_.Dir()) / "docroot";
    fs::create_directory(docroot);
    std::ofstream(docroot / "page.html") << "<p>h2</p>";
    const int port = FreeLoopbackPort();
    server_.emplace(std::vector<std::string>{nghttpd, "-a", "127.0.0.1", "-d", docroot.string(),
                                             std::to_string(port), certificate_.KeyFile(), certificate_.CertFile()},
                    port);
    ASSERT_TRUE(server_->Running());
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "no_proxy", "NO_PROXY"})
      ::unsetenv(name);
  }
  void TearDown() override { workers_->Shutdown(); }

  // The page over the program's shared transfers, as a list load asks for it.
  Text Fetch(const Addresses& addresses, std::shared_ptr<net::MultiExchange>& transfers, bool& ok) {
    transfers = MakeTransfers(workers_, addresses);
    FetchPageOptions options;
    UseConnection(addresses, options);
    options.shared = transfers;
    Text page = FetchPage(server_->Base() + "/page.html", options);
    ok = options.outcome.Ok();
    return page;
  }

  TestCertificate certificate_;
  std::optional<ServerProcess> server_;
  std::shared_ptr<Workers> workers_ = std::make_shared<Workers>();
};

TEST_F(CertificatesTest, Http2ServerOfATestAuthority) {
  struct Case {
    const char* name;
    std::string settings;            // settings file text
    const char* variable = nullptr;  // a certificate variable naming the authority
    bool answered;
  };
  const std::string authority = certificate_.CertFile();
  for (const Case& c : {Case{"system_bundle_refuses_it", "", nullptr, false},
                        Case{"ca_file_setting", "ca-file = " + authority + "\n", nullptr, true},
                        Case{"SSL_CERT_FILE", "", "SSL_CERT_FILE", true},
                        Case{"CURL_CA_BUNDLE", "", "CURL_CA_BUNDLE", true}}) {
    SCOPED_TRACE(c.name);
    Addresses addresses;
    EXPECT_TRUE(ApplySettingsText(c.settings, "test.conf", addresses).empty());
    ApplyCertificateEnvironment(addresses, [&](const char* name) -> const char* {
      return c.variable && std::string(name) == c.variable ? authority.c_str() : nullptr;
    });
    std::shared_ptr<net::MultiExchange> transfers;
    bool ok = false;
    const Text page = Fetch(addresses, transfers, ok);
    EXPECT_EQ(ok, c.answered);
    EXPECT_EQ(page, c.answered ? "<p>h2</p>" : "");
    EXPECT_EQ(transfers->Http2Exchanges(), c.answered ? 1 : 0);
  }
}

TEST_F(CertificatesTest, Http2ThroughAConnectProxy) {
  testing::LoopbackProxy proxy;
  ::setenv("https_proxy", proxy.Address().c_str(), 1);
  Addresses addresses;
  addresses.caFile = certificate_.CertFile();
  std::shared_ptr<net::MultiExchange> transfers;
  bool ok = false;
  EXPECT_EQ(Fetch(addresses, transfers, ok), "<p>h2</p>");
  ::unsetenv("https_proxy");
  EXPECT_TRUE(ok);
  EXPECT_EQ(transfers->Http2Exchanges(), 1);
  EXPECT_EQ(proxy.RequestLines(),
            std::vector<std::string>{"CONNECT 127.0.0.1:" + std::to_string(server_->Port()) + " HTTP/1.1"});
}

// A certificate that does not verify, and a certificate file that cannot
// serve (a FIFO no one writes, a file far larger than any bundle), each end
// the request at once with their own reason; the file is named once on
// start-up too.
TEST_F(CertificatesTest, CertificateProblemsAreNamed) {
  const fs::path dir = certificate_.Dir();
  const std::string fifo = (dir / "bundle.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (dir / "huge.pem").string();
  std::ofstream(huge).put('\n');
  fs::resize_file(huge, net::kMaxCertificateFileBytes + 1);
  struct Case {
    const char* name;
    std::string caFile;
    net::RequestStatus status;
    std::string detail;  // found in the outcome's detail
  };
  for (const Case& c : {Case{"untrusted", "", net::RequestStatus::Untrusted, "certificate"},
                        Case{"fifo", fifo, net::RequestStatus::CertificatesUnusable, fifo + ": not a regular file"},
                        Case{"huge", huge, net::RequestStatus::CertificatesUnusable, huge + ": larger than 16 MiB"}}) {
    SCOPED_TRACE(c.name);
    for (bool shared : {false, true}) {
      Addresses addresses;
      addresses.caFile = c.caFile;
      FetchPageOptions options;
      UseConnection(addresses, options);
      if (shared) options.shared = MakeTransfers(workers_, addresses);
      const auto start = std::chrono::steady_clock::now();
      FetchPage(server_->Base() + "/page.html", options);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(options.outcome.status, c.status) << net::StatusName(options.outcome.status);
      EXPECT_NE(options.outcome.detail.find(c.detail), std::string::npos) << options.outcome.detail;
    }
  }
  ::setenv("CURL_CA_BUNDLE", fifo.c_str(), 1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ResolveAddresses({}, [&](const std::string& w) { warnings.push_back(w); }, error));
  ::unsetenv("CURL_CA_BUNDLE");
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [&](const std::string& w) { return w.rfind(fifo + ": not a regular file", 0) == 0; }),
            1);
}

}  // namespace
}  // namespace yz
