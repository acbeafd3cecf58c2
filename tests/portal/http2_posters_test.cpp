// A search page and its posters from a server that offers HTTP/2 over TLS
// share one multiplexed connection. The server is nghttpd with a certificate made for the test and
// trusted only by this test's transfers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/names.h"
#include "net/multi_exchange.h"
#include "portal/readers.h"
#include "portal_fixture.h"

extern char** environ;

namespace yz::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    fs::path candidate = fs::path(path.substr(start, end - start)) / name;
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    start = end + 1;
  }
  return {};
}

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// nghttpd serving `docroot` over TLS on 127.0.0.1; stopped with the object.
class Nghttpd {
 public:
  Nghttpd(const std::string& program, const fs::path& docroot, const fs::path& key,
          const fs::path& cert) {
    port_ = FreePort();
    std::vector<std::string> args = {program, "-a", "127.0.0.1", "-d", docroot.string(),
                                     std::to_string(port_), key.string(), cert.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; pid_ > 0 && i < 500 && !Accepts(port_); ++i) std::this_thread::sleep_for(10ms);
  }
  ~Nghttpd() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Running() const { return pid_ > 0 && Accepts(port_); }
  std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

class Http2PostersTest : public PortalFixture {
 protected:
  void TearDown() override {
    PortalFixture::TearDown();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(Http2PostersTest, SearchPageAndItsPostersShareOneConnection) {
  const std::string nghttpd = FindProgram("nghttpd");
  if (nghttpd.empty()) GTEST_SKIP() << "nghttpd is not installed (Debian package nghttp2-server)";
  const std::string openssl = FindProgram("openssl");
  ASSERT_FALSE(openssl.empty()) << "openssl makes the test's certificate";

  char pattern[] = "/tmp/yz-http2-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  const fs::path key = dir_ / "key.pem", cert = dir_ / "cert.pem", docroot = dir_ / "docroot";
  const std::string make = openssl + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
                           " -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
                           " -keyout " + key.string() + " -out " + cert.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);

  constexpr int kPosters = 20;
  fs::create_directory(docroot);
  for (int i = 0; i < kPosters; ++i)
    std::ofstream(docroot / ("p" + std::to_string(i) + ".jpg")) << "poster " << i;
  Nghttpd server(nghttpd, docroot, key, cert);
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

  ctx_.transfers = MakeTransfers(ctx_.workers, cert.string());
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
