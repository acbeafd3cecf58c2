// HTTP/2 over TLS on 127.0.0.1 for tests and benchmarks: a certificate made
// for the run, and a server program (nghttpd, or nghttpx in front of a plain
// server such as the sample portal) started with it and stopped with the
// object. Nothing here is used by the installed programs.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace yz {

// The program's path in PATH or in /usr/sbin and /sbin; empty when absent.
std::string FindProgram(const std::string& name);
// A port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();

// A key and a self-signed certificate for 127.0.0.1 (made with the openssl
// program) in a temporary folder, removed with the object.
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool Made() const { return made_; }
  std::string Dir() const { return dir_; }
  std::string KeyFile() const { return dir_ + "/key.pem"; }
  std::string CertFile() const { return dir_ + "/cert.pem"; }  // also the CA to trust

 private:
  std::string dir_;
  bool made_ = false;
};

// A server program started with `args` (args[0] is its path), expected to
// listen on 127.0.0.1:port; stopped with SIGTERM and waited for.
class ServerProcess {
 public:
  ServerProcess(std::vector<std::string> args, int port);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const;
  int Port() const { return port_; }
  std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

// nghttpx offering HTTP/2 over TLS on a free port, passing every request on
// to the plain HTTP/1.1 server on 127.0.0.1:backendPort over as many
// connections as `streams` requests need at once, kept open between bursts.
// It writes full-size TLS records from the first byte, as common servers do
// (its default starts each connection with small ones), and tells the server
// the request came over https (X-Forwarded-Proto). Not running (Running()
// false) when nghttpx is not installed (Debian package nghttp2-proxy).
class Http2Front {
 public:
  Http2Front(const TestCertificate& certificate, int backendPort, int streams);
  bool Running() const { return process_ && process_->Running(); }
  std::string Base() const { return process_ ? process_->Base() : std::string(); }
  int Port() const { return process_ ? process_->Port() : -1; }

 private:
  std::unique_ptr<ServerProcess> process_;
};

}  // namespace yz
