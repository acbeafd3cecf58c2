#include "sample_portal.h"

#include <httplib.h>

#include "served_files.h"
#include "wide_server.h"

#include <chrono>
#include <filesystem>

namespace yz {
namespace fs = std::filesystem;

namespace {

std::string ContentType(const fs::path& p) {
  std::string ext = p.extension().string();
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  if (ext == ".webp") return "image/webp";
  if (ext == ".js") return "application/javascript";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain";
  if (ext == ".bin") return "application/octet-stream";
  return "text/html";
}

bool IsText(const fs::path& p) {
  std::string ext = p.extension().string();
  return ext.empty() || ext == ".html" || ext == ".htm" || ext == ".txt" || ext == ".js" ||
         ext == ".json";
}

// A path inside `root`, or empty when the request tries to leave it.
fs::path Resolve(const fs::path& root, const std::string& relative) {
  fs::path p = (root / fs::path(relative).relative_path()).lexically_normal();
  auto r = root.lexically_normal().string();
  if (p.string().compare(0, r.size(), r) != 0) return {};
  if (fs::is_directory(p)) p /= "index.html";
  return fs::is_regular_file(p) ? p : fs::path{};
}

std::string QueryFileName(const std::string& rawQuery) {
  std::string decoded = httplib::detail::decode_url(rawQuery, true);
  std::string name;
  for (char c : decoded) {
    if (c == '/') name += "%2F";
    else name += c;
  }
  return name;
}

// "https" when a TLS front passed the request on, else "http".
std::string SchemeOf(const httplib::Request& req) {
  return req.get_header_value("X-Forwarded-Proto") == "https" ? "https" : "http";
}

}  // namespace

SamplePortal::SamplePortal(Options options)
    : options_(std::move(options)),
      server_(std::make_unique<WideServer>(options_.threads > 0 ? options_.threads
                                                                : WideServer::kThreads)) {
  // Headers and body go out as separate writes; with Nagle's algorithm the
  // body of a response on a kept-alive connection would wait for the
  // client's delayed acknowledgement (about 40 ms).
  server_->set_tcp_nodelay(true);
  int delay = options_.delayMs;
  if (delay > 0) {
    server_->set_pre_routing_handler([delay](const httplib::Request&, httplib::Response&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
}

SamplePortal::~SamplePortal() { Stop(); }

httplib::Server& SamplePortal::Server() { return *server_; }

int SamplePortal::Start(int port) {
  // The folder route goes last, so routes a test added before Start() win.
  fs::path root = fs::absolute(options_.pagesDir);
  server_->Get(R"(/.*)", [root, files = std::make_shared<ServedFiles>()](const httplib::Request& req,
                                                                        httplib::Response& res) {
    fs::path file;
    auto q = req.target.find('?');
    if (q != std::string::npos) {
      file = Resolve(root, req.path + "/" + QueryFileName(req.target.substr(q + 1)));
    }
    if (file.empty()) file = Resolve(root, req.path);
    if (file.empty()) {
      res.status = 404;
      res.set_content("<html><head><title>404 Not Found</title></head><body>not found</body></html>",
                      "text/html");
      return;
    }
    auto body = files->Body(file, IsText(file) ? SchemeOf(req) + "://" + req.get_header_value("Host") : "");
    // Served from the kept copy: a large page is not copied again per request.
    res.set_content_provider(body->size(), ContentType(file),
                             [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               return sink.write(body->data() + offset, length);
                             });
  });
  port_ = server_->Bind("127.0.0.1", port);
  if (port_ < 0) return -1;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void SamplePortal::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string SamplePortal::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace yz
