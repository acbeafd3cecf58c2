/*
 * Runs one search's transfers on a single libcurl multi handle: the page first, then, once it
 * completes, every poster added to the same handle at once. Each transfer is an Exchange whose
 * address is set as both write data and private data, so a completion message leads back to its
 * body and poster index. The loop drives the handle until nothing runs, and the exchanges vector
 * keeps every easy handle alive to the end.
 */
#include "bare_transfers.h"

#include <curl/curl.h>

#include <memory>

namespace yz::bench {
namespace {

struct Exchange {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy{curl_easy_init(), &curl_easy_cleanup};
  std::string body;
  std::size_t poster = 0;  // index + 1; 0 for the page
};

// Write callback that appends each chunk. Returning the full size times count tells libcurl the
// chunk was taken.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Exchange*>(user)->body.append(data, size * count);
  return size * count;
}

std::unique_ptr<Exchange> Start(CURLM* multi, const BareSearch& s, const std::string& url, std::size_t poster) {
  auto e = std::make_unique<Exchange>();
  e->poster = poster;
  CURL* easy = e->easy.get();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, e.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, e.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Waits for a connection that can multiplex rather than opening another one.
  curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
  if (!s.caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  }
  curl_multi_add_handle(multi, easy);
  return e;
}

}  // namespace

bool RunBareSearch(const BareSearch& s, const std::function<void()>& pageIn,
                   const std::function<void(std::size_t, std::string)>& posterIn) {
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
  curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, s.hostConnections);
  std::vector<std::unique_ptr<Exchange>> exchanges;
  exchanges.push_back(Start(multi.get(), s, s.pageUrl, 0));
  bool ok = true;
  for (int running = 1; running > 0;) {
    curl_multi_perform(multi.get(), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Exchange* e = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &e);
      ok = ok && msg->data.result == CURLE_OK;
      curl_multi_remove_handle(multi.get(), msg->easy_handle);
      // A nonzero poster is the index plus one: the third address, index 2, arrives here as 3 and
      // goes out as 2.
      if (e->poster > 0) {
        posterIn(e->poster - 1, std::move(e->body));
        continue;
      }
      pageIn();
      for (std::size_t i = 0; i < s.posterUrls.size(); ++i)
        exchanges.push_back(Start(multi.get(), s, s.posterUrls[i], i + 1));
      // The running count was taken before these were added. Without the bump, the loop would end
      // together with the page.
      running += static_cast<int>(s.posterUrls.size());
    }
    if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
  }
  for (auto& e : exchanges) curl_multi_remove_handle(multi.get(), e->easy.get());
  return ok;
}

}  // namespace yz::bench
