/*
 * Starts the helper programs that put HTTP/2 over TLS in front of a test server. FindProgram gives
 * the full path posix_spawn needs. TestCertificate runs openssl once into a fresh /tmp folder, and
 * ServerProcess spawns a server and polls its port until it accepts or about five seconds pass.
 * Http2Front joins them: it takes a free port and starts nghttpx on it with the certificate and
 * the backend port. It starts nothing when nghttpx or the certificate is missing.
 */
#include "tls_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace yz {
namespace {

namespace fs = std::filesystem;

// Port 0 lets bind choose a free port, as FreeLoopbackPort uses it.
sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// A completed connect means something listens there; the constructor and Running poll with it.
bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(port);
  bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (s >= 0) close(s);
  return ok;
}

// Runs the program to its end; true when it exits with 0.
bool RunToEnd(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child's output and errors go to /dev/null so openssl's messages do not mix into the test's
  // output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int status = -1;
  // posix_spawn does not search PATH, so args[0] must be a full path such as FindProgram returns.
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&quiet);
  // A failed spawn leaves pid and status at -1, which gives false.
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  // Using <= lets a trailing empty entry be visited. An empty entry, as in "/bin::/usr/bin",
  // yields a bare name with no parent and is skipped, so the working folder is never searched.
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

int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  socklen_t length = sizeof a;
  int port = -1;
  // The kernel picks the port on bind; the socket closes at once, so another process may take it
  // before it is used.
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

TestCertificate::TestCertificate() {
  char pattern[] = "/tmp/yz-tls-XXXXXX";
  if (!mkdtemp(pattern)) return;
  dir_ = pattern;
  // Without openssl, made_ stays false while the folder still exists and is removed later.
  const std::string openssl = FindProgram("openssl");
  made_ = !openssl.empty() &&
          RunToEnd({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", KeyFile(), "-out",
                    CertFile()});
}

TestCertificate::~TestCertificate() {
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

ServerProcess::ServerProcess(std::vector<std::string> args, int port) : port_(port) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  // Polls at most 500 times 10 ms; the constructor returns even when the port never accepts, which
  // Running then reports.
  for (int i = 0; pid_ > 0 && i < 500 && !Accepts(port_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ServerProcess::~ServerProcess() {
  if (pid_ <= 0) return;
  // SIGTERM asks the server to stop; waitpid then reaps the child.
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool ServerProcess::Running() const { return pid_ > 0 && Accepts(port_); }

Http2Front::Http2Front(const TestCertificate& certificate, int backendPort, int streams) {
  const std::string nghttpx = FindProgram("nghttpx");
  if (nghttpx.empty() || !certificate.Made()) return;
  // The port is chosen here and handed to both nghttpx's --frontend and the ServerProcess that
  // polls it.
  const int port = FreeLoopbackPort();
  const std::string wide = std::to_string(streams);
  process_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{
          nghttpx, "--conf=/dev/null", "--workers=1", "--no-ocsp", "--no-via",
          "--errorlog-file=/dev/null", "--frontend=127.0.0.1," + std::to_string(port),
          "--backend=127.0.0.1," + std::to_string(backendPort),
          "--backend-connections-per-host=" + wide, "--backend-keep-alive-timeout=60s",
          "--tls-dyn-rec-warmup-threshold=0",
          "--frontend-http2-max-concurrent-streams=" + wide, certificate.KeyFile(),
          certificate.CertFile()},
      port);
}

}  // namespace yz
