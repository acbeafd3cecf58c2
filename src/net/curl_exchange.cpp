#include "net/curl_exchange.h"

#include <curl/curl.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "net/certificate_file.h"
#include "net/curl_transfer.h"
#include "net/fetch.h"
#include "net/local_network.h"

namespace yz::net {

bool InitCurlOnce() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

namespace {

using Clock = std::chrono::steady_clock;

// How often the exchange looks at the cancel flag and the idle clock.
constexpr int kPollMs = 50;
constexpr long kMaxRedirects = 10;

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// Sets options and remembers whether any was refused.
class Setter {
 public:
  explicit Setter(CURL* h) : h_(h) {}
  void Long(CURLoption o, long v) { Check(curl_easy_setopt(h_, o, v)); }
  void Large(CURLoption o, curl_off_t v) { Check(curl_easy_setopt(h_, o, v)); }
  void Text(CURLoption o, const char* v) { Check(curl_easy_setopt(h_, o, v)); }
  template <typename T>
  void Pointer(CURLoption o, T v) {
    Check(curl_easy_setopt(h_, o, v));
  }
  // True when every option so far was taken; clears the record.
  bool StepOk() {
    bool ok = ok_;
    ok_ = true;
    return ok;
  }

 private:
  void Check(CURLcode c) {
    if (c != CURLE_OK) ok_ = false;
  }
  CURL* h_;
  bool ok_ = true;
};

using Transfer = TransferState;

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t length = size * count;
  t.Touch();
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string& block = t.result.headerBlock;
  if (StartsWith(line, "HTTP/")) {
    // A new response (after a 1xx or a redirect): only the last one counts.
    block.clear();
    t.inHeaders = true;
    t.headersComplete = false;
  } else if (!t.inHeaders) {
    return length;  // trailers after the body
  }
  if (line.empty()) {
    t.inHeaders = false;
    t.headersComplete = true;
  }
  for (char c : line) {
    if (c != '\0') block += c;  // program text holds no NUL
  }
  block += "\r\n";
  if (block.size() > kMaxHeaderBytes) {
    t.headerOverflow = true;
    return 0;
  }
  return length;
}

// The body's bytes up to `size` are taken from the budget (when there is
// one); false when they would pass its cap.
bool Budgeted(Transfer& t, std::size_t size) {
  if (!t.budget || static_cast<std::int64_t>(size) <= t.budgeted) return true;
  const std::int64_t more = static_cast<std::int64_t>(size) - t.budgeted;
  if (!t.budget->Take(more)) return false;
  t.budgeted += more;
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t length = size * count;
  t.Touch();
  Bytes& body = t.result.body;
  const std::size_t kept = std::min(length, t.maxBodyBytes - body.size());
  if (body.empty()) {
    // One allocation for an announced length: growing a big body step by step
    // costs more. The bytes announced are taken from the budget at once.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
      const std::size_t whole = std::min<std::size_t>(static_cast<std::size_t>(announced), t.maxBodyBytes);
      if (!Budgeted(t, std::max(whole, kept))) {
        t.bodyCapped = true;
        return 0;  // past the shared cap: ends like a body past its own
      }
      body.reserve(whole);
    }
  }
  if (!Budgeted(t, body.size() + kept)) {
    t.bodyCapped = true;
    return 0;
  }
  body.append(data, kept);
  if (kept < length) {
    t.bodyCapped = true;
    return 0;  // ends the transfer; what was read is kept
  }
  return length;
}

// The peer's numeric address, as the library reports it.
std::string PeerIp(const curl_sockaddr& address) {
  char host[NI_MAXHOST] = "";
  if (getnameinfo(&address.addr, address.addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return host;
}

// "IP PORT" of the peer's numeric address, as the request callback names it.
std::string PeerIpPort(const curl_sockaddr& address) {
  char host[NI_MAXHOST] = "", service[NI_MAXSERV] = "";
  if (getnameinfo(&address.addr, address.addrlen, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  return std::string(host) + " " + service;
}

curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& t = *static_cast<Transfer*>(user);
  // Before the first request the origin is not known yet: its connection
  // attempts all go ahead, and the request itself names the origin.
  if (t.guard.originIp && !t.guard.Allows(PeerIp(*address))) return CURL_SOCKET_BAD;
  if (!t.pool) return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  bool connected = false;
  curl_socket_t s = t.pool->Socket(*address, connected);
  if (connected) t.connected = s;
  if (s != CURL_SOCKET_BAD) t.tried.emplace_back(s, PeerIpPort(*address));
  return s;
}

// The socket of `t`'s that goes to `ip` port `port`; CURL_SOCKET_BAD when
// the connection was not opened by this transfer (a reused one).
curl_socket_t SocketTo(const Transfer& t, const char* ip, int port) {
  if (!ip) return CURL_SOCKET_BAD;
  const std::string peer = std::string(ip) + " " + std::to_string(port);
  for (const auto& [s, tried] : t.tried) {
    if (tried == peer) return s;
  }
  return CURL_SOCKET_BAD;
}

int OnSocketOptions(void* user, curl_socket_t s, curlsocktype) {
  const auto& t = *static_cast<Transfer*>(user);
  return s == t.connected ? CURL_SOCKOPT_ALREADY_CONNECTED : CURL_SOCKOPT_OK;
}

int OnCloseSocket(void* pool, curl_socket_t s) {
  static_cast<ConnectionPool*>(pool)->Closed(s);
  return 0;
}

// True when the connection's TLS handshake settled on HTTP/2.
bool SpeaksHttp2(CURL* easy) {
  curl_tlssessioninfo* info = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || !info ||
      info->backend != CURLSSLBACKEND_OPENSSL || !info->internals)
    return false;
  const unsigned char* protocol = nullptr;
  unsigned int length = 0;
  SSL_get0_alpn_selected(static_cast<SSL*>(info->internals), &protocol, &length);
  return length == 2 && std::memcmp(protocol, "h2", 2) == 0;
}

int OnRequestReady(void* user, char* peerIp, char*, int peerPort, int) {
  auto& t = *static_cast<Transfer*>(user);
  if (!t.guard.Allows(peerIp ? peerIp : "")) return CURL_PREREQFUNC_ABORT;
  // Once the page's own connection stands (a server taking one connection at
  // a time gets the page first), the posters' connections open, just after
  // its request is sent; over HTTP/2 they share the page's. They go where
  // this request's connection went, just judged above: not wherever another
  // of the name's addresses was tried and lost the race.
  if (t.pool && std::exchange(t.opensAhead, false) && !SpeaksHttp2(t.easy)) {
    // A reused connection's address was learned when it was opened.
    if (curl_socket_t used = SocketTo(t, peerIp, peerPort); used != CURL_SOCKET_BAD) t.pool->Learn(t.origin, used);
    t.pool->OpenAheadSoon(t.origin);
  }
  // The idle clock starts with the first request. A request sent again (on
  // a new connection after the server sent GOAWAY, or after a reused one
  // dropped it) is no sign of an answer: a server that keeps sending frames
  // and asking for retries is still given up once nothing has come for the
  // idle time-out.
  if (!std::exchange(t.requestUnderWay, true)) t.Touch();
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto& t = *static_cast<Transfer*>(user);
  if (uploaded != t.uploaded) {
    t.uploaded = uploaded;
    t.Touch();
  }
  return 0;
}

bool IsHttps(std::string_view url) {
  if (url.size() < 8) return false;
  std::string head(url.substr(0, 8));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "https://";
}

// True when the block is a redirect that curl goes on to follow, so that it
// is not the response the caller gets.
bool IsFollowedRedirect(const std::string& block, bool followRedirects) {
  if (!followRedirects) return false;
  auto space = block.find(' ');
  if (space == std::string::npos || space + 3 >= block.size()) return false;
  std::string code = block.substr(space + 1, 3);
  if (code[0] != '3' || code == "304") return false;
  for (std::size_t pos = block.find("\r\n"); pos != std::string::npos;
       pos = block.find("\r\n", pos + 2)) {
    if (block.size() - pos - 2 < 9) break;
    std::string name = block.substr(pos + 2, 9);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "location:") return true;
  }
  return false;
}

bool ApplySession(Setter& s, Transfer& t, const ExchangeRequest& r) {
  s.Long(CURLOPT_NOSIGNAL, 1L);
  // Giving up never waits for a name lookup that hangs: its thread is left to end alone.
  s.Long(CURLOPT_QUICK_EXIT, 1L);
  s.Text(CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure request never falls back to plain http through a redirect.
  s.Text(CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url) ? "https" : "http,https");
  if (r.allowHttp2) {
    // HTTP/2 where the server offers it over TLS; there a request that finds
    // a connection still being set up waits to share it rather than open one.
    // (Over plain http it would wait for the whole first response.)
    s.Long(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    if (IsHttps(r.url)) s.Long(CURLOPT_PIPEWAIT, 1L);
  } else {
    s.Long(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  }
  if (!r.caFile.empty() || !r.caDir.empty()) {
    // Named certificates replace the system's, as CURL_CA_BUNDLE does for curl.
    s.Text(CURLOPT_CAINFO, r.caFile.empty() ? nullptr : r.caFile.c_str());
    s.Text(CURLOPT_CAPATH, r.caDir.empty() ? nullptr : r.caDir.c_str());
  }
  if (r.proxy) {
    s.Text(CURLOPT_PROXY, r.proxy->c_str());  // "" also ignores proxy variables
    // A proxy the user named is used for every address, whatever no_proxy says.
    if (!r.proxy->empty()) s.Text(CURLOPT_NOPROXY, "");
  }
  t.errorText[0] = '\0';
  s.Pointer(CURLOPT_ERRORBUFFER, t.errorText);
  s.Long(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  s.Long(CURLOPT_HTTP_CONTENT_DECODING, 0L);  // the body is used as it came
  s.Pointer(CURLOPT_HEADERFUNCTION, &OnHeader);
  s.Pointer(CURLOPT_HEADERDATA, static_cast<void*>(&t));
  s.Pointer(CURLOPT_WRITEFUNCTION, &OnBody);
  s.Pointer(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  s.Pointer(CURLOPT_PREREQFUNCTION, &OnRequestReady);
  s.Pointer(CURLOPT_PREREQDATA, static_cast<void*>(&t));
  s.Pointer(CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
  s.Pointer(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&t));
  if (t.pool) {
    s.Pointer(CURLOPT_SOCKOPTFUNCTION, &OnSocketOptions);
    s.Pointer(CURLOPT_SOCKOPTDATA, static_cast<void*>(&t));
    // A connection may close long after this transfer: the pool outlives it.
    s.Pointer(CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket);
    s.Pointer(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(t.pool));
  }
  s.Pointer(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  s.Pointer(CURLOPT_XFERINFODATA, static_cast<void*>(&t));
  s.Long(CURLOPT_NOPROGRESS, 0L);
  return s.StepOk();
}

bool ApplyRequest(Setter& s, const ExchangeRequest& r) {
  s.Text(CURLOPT_URL, r.url.c_str());
  s.Long(CURLOPT_PATH_AS_IS, 1L);
  const Bytes* body = r.body ? &*r.body : nullptr;
  auto setBody = [&] {
    s.Large(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    s.Text(CURLOPT_COPYPOSTFIELDS, body ? body->data() : "");
  };
  switch (r.method) {
    case Method::Get:
      s.Long(CURLOPT_HTTPGET, 1L);
      if (body && !body->empty()) {
        setBody();
        s.Text(CURLOPT_CUSTOMREQUEST, "GET");
      }
      break;
    case Method::Post:
      s.Long(CURLOPT_POST, 1L);
      setBody();
      break;
    case Method::Head:
      s.Long(CURLOPT_NOBODY, 1L);
      break;
    case Method::Put:
      setBody();
      s.Text(CURLOPT_CUSTOMREQUEST, "PUT");
      break;
  }
  return s.StepOk();
}

bool ApplyCredentials(Setter& s, const ExchangeRequest& r) {
  if (r.serverLogin) {
    s.Text(CURLOPT_USERNAME, r.serverLogin->user.c_str());
    s.Text(CURLOPT_PASSWORD, r.serverLogin->password.c_str());
    s.Long(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  }
  if (r.proxyLogin) {
    s.Text(CURLOPT_PROXYUSERNAME, r.proxyLogin->user.c_str());
    s.Text(CURLOPT_PROXYPASSWORD, r.proxyLogin->password.c_str());
    s.Long(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  }
  return s.StepOk();
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const auto& line : lines) {
    if (line.size() < name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(line[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return true;
  }
  return false;
}

bool ApplyHeaders(Setter& s, const ExchangeRequest& r, curl_slist*& list) {
  auto append = [&](const char* line) {
    curl_slist* grown = curl_slist_append(list, line);
    if (grown) list = grown;
    return grown != nullptr;
  };
  for (const auto& line : r.headerLines) {
    if (!append(line.c_str())) return false;
  }
  // curl would ask for "100-continue" before a large body; nobody asked for that.
  if (!HasHeader(r.headerLines, "Expect:") && !append("Expect:")) return false;
  s.Pointer(CURLOPT_HTTPHEADER, list);
  if (r.userAgent) s.Text(CURLOPT_USERAGENT, r.userAgent->c_str());
  return s.StepOk();
}

// Drives the one transfer on `multi`, watching the cancel flag, the idle
// clock and the deadline. Returns curl's result, or CURLE_ABORTED_BY_CALLBACK
// when the exchange was given up (gaveUp says why).
CURLcode Drive(CURLM* multi, CurlTransfer& t, const ExchangeRequest& r, GaveUp& gaveUp) {
  int running = 1;
  while (true) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (running == 0) break;
    if ((r.cancel && r.cancel->load()) || (r.stillWanted && !r.stillWanted()))
      gaveUp = GaveUp::Cancelled;
    else
      gaveUp = t.Overdue(Clock::now());
    if (gaveUp != GaveUp::No) return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.Easy()) return msg->data.result;
  }
  return CURLE_FAILED_INIT;
}

// What ended an exchange that did not come back whole.
RequestStatus FailureStatus(CURLcode code, GaveUp gaveUp, const Transfer& t, Reached reached) {
  switch (gaveUp) {
    case GaveUp::Cancelled: return RequestStatus::Cancelled;
    case GaveUp::Idle:
    case GaveUp::Deadline: return RequestStatus::TimedOut;
    case GaveUp::OverBudget: return RequestStatus::BodyCapped;
    case GaveUp::No: break;
  }
  if (t.bodyCapped) return RequestStatus::BodyCapped;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return RequestStatus::LookupFailed;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY: return RequestStatus::ProxyFailed;
    case CURLE_OPERATION_TIMEDOUT: return RequestStatus::TimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // A redirect's target of another scheme; without a whole response
      // before it, the answer was no HTTP at all.
      if (t.headersComplete) return RequestStatus::RefusedScheme;
      break;
    case CURLE_TOO_MANY_REDIRECTS: return RequestStatus::TooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION: return RequestStatus::Untrusted;
    case CURLE_SSL_CACERT_BADFILE: return RequestStatus::CertificatesUnusable;
    default: break;
  }
  // Through a proxy the user named, no connection or no answer is the proxy's.
  if (t.namedProxy && (reached == Reached::NotConnected || reached == Reached::NoResponse))
    return RequestStatus::ProxyFailed;
  switch (reached) {
    case Reached::Nothing:
    case Reached::NotConnected: return RequestStatus::ConnectFailed;
    case Reached::NoResponse: return RequestStatus::NoResponse;
    case Reached::PartialBody:
    case Reached::Complete: break;
  }
  return RequestStatus::BodyBroken;
}

// What more than the status can say: the library's words on a certificate
// or a proxy, and which proxy.
std::string FailureDetail(RequestStatus status, const Transfer& t) {
  const std::string said = t.errorText;
  switch (status) {
    case RequestStatus::Untrusted:
    case RequestStatus::CertificatesUnusable: return said;
    case RequestStatus::ProxyFailed:
      if (t.shownProxy.empty()) return said;
      return said.empty() ? t.shownProxy : t.shownProxy + ": " + said;
    default: return {};
  }
}

// The proxy as it may be shown: no user name or password.
std::string ShownProxy(const std::string& proxy) {
  const std::size_t at = proxy.rfind('@');
  if (at == std::string::npos) return proxy;
  const std::size_t scheme = proxy.find("://");
  return (scheme != std::string::npos && scheme < at ? proxy.substr(0, scheme + 3) : std::string()) +
         proxy.substr(at + 1);
}

}  // namespace

CurlTransfer::CurlTransfer(CURL* easy, const ExchangeRequest& r)
    : easy_(easy),
      followRedirects_(r.followRedirects),
      idleTimeoutMs_(r.idleTimeoutMs),
      deadline_(Clock::now() + std::chrono::milliseconds(r.totalTimeoutMs)),
      hasDeadline_(r.totalTimeoutMs > 0),
      state_(result_, easy) {
  state_.maxBodyBytes = std::min(r.maxBodyBytes, kMaxBodyBytes);
  state_.guard.active = !r.proxy || r.proxy->empty();
  state_.guard.originCountsAsPublic = r.originCountsAsPublic;
  if (!r.namedFrom.empty()) state_.guard.originIp = r.namedFrom;
  state_.budget = r.bodyBudget;
  state_.namedProxy = r.proxy && !r.proxy->empty();
  if (state_.namedProxy) state_.shownProxy = ShownProxy(*r.proxy);
}

CurlTransfer::~CurlTransfer() {
  if (state_.budget) state_.budget->Give(state_.budgeted);
  curl_easy_cleanup(easy_);
  curl_slist_free_all(headers_);
}

std::unique_ptr<CurlTransfer> CurlTransfer::Create(const ExchangeRequest& r, RequestOutcome& failure,
                                                   ConnectionPool* pool) {
  auto fail = [&](SetupStep step) {
    failure = NotRequested(RequestStatus::SetupFailed, step);
    return nullptr;
  };
  if (!r.caFile.empty()) {
    if (std::string problem = CertificateFileProblem(r.caFile); !problem.empty()) {
      failure = NotRequested(RequestStatus::CertificatesUnusable, SetupStep::None, r.caFile + ": " + problem);
      return nullptr;
    }
  }
  if (!InitCurlOnce()) return fail(SetupStep::Library);
  CURL* easy = curl_easy_init();
  if (!easy) return fail(SetupStep::Session);
  std::unique_ptr<CurlTransfer> t(new CurlTransfer(easy, r));
  if (pool) {
    TransferState& state = t->state_;
    state.pool = pool;
    state.origin = OriginOf(r.url);
    state.opensAhead = r.opensAhead;
  }
  Setter s(easy);
  if (!ApplySession(s, t->state_, r)) return fail(SetupStep::Session);
  if (!ApplyRequest(s, r)) return fail(SetupStep::Request);
  s.Long(CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
  if (!s.StepOk()) return fail(SetupStep::Timeouts);
  if (!ApplyCredentials(s, r)) return fail(SetupStep::Credentials);
  s.Long(CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  s.Long(CURLOPT_MAXREDIRS, kMaxRedirects);
  if (!s.StepOk()) return fail(SetupStep::Redirects);
  if (!ApplyHeaders(s, r, t->headers_)) return fail(SetupStep::Headers);
  return t;
}

GaveUp CurlTransfer::Overdue(Clock::time_point now) const {
  if (state_.requestUnderWay && idleTimeoutMs_ > 0 &&
      now - state_.lastActivity > std::chrono::milliseconds(idleTimeoutMs_))
    return GaveUp::Idle;
  if (hasDeadline_ && now > deadline_) return GaveUp::Deadline;
  return GaveUp::No;
}

ExchangeResult CurlTransfer::Finish(CURLcode code, GaveUp gaveUp) {
  ExchangeResult result = std::move(result_);
  const Transfer& t = state_;
  RequestOutcome& outcome = result.outcome;
  if (t.guard.refused && t.headersComplete) {
    // The redirect into the local network is not made: the response that
    // asked for it is the answer, as when redirects are not followed.
    outcome.reached = Reached::Complete;
  } else if (code == CURLE_OK && t.headersComplete) {
    outcome.reached = Reached::Complete;
  } else if (t.headersComplete && !t.headerOverflow &&
             !IsFollowedRedirect(result.headerBlock, followRedirects_)) {
    outcome.reached = Reached::PartialBody;
  } else {
    outcome.reached = t.requestUnderWay ? Reached::NoResponse : Reached::NotConnected;
    result.headerBlock.clear();
    result.body.clear();
  }
  outcome.status = outcome.reached == Reached::Complete ? RequestStatus::Ok
                                                        : FailureStatus(code, gaveUp, t, outcome.reached);
  outcome.detail = FailureDetail(outcome.status, t);
  if (t.guard.active) result.origin = t.guard.lastPeer;
  if (state_.budget && state_.budgeted > 0) {
    // The bytes stay taken while the result holds them.
    result.heldBytes = std::shared_ptr<void>(nullptr, [budget = state_.budget, n = state_.budgeted](void*) {
      budget->Give(n);
    });
    state_.budgeted = 0;
  }
  return result;
}

ExchangeResult RunExchange(const ExchangeRequest& r) {
  ExchangeResult failure;
  std::unique_ptr<CurlTransfer> t = CurlTransfer::Create(r, failure.outcome);
  if (t) {
    // The connection closes with the exchange's own multi handle.
    Multi multi(curl_multi_init());
    if (multi && curl_multi_add_handle(multi.get(), t->Easy()) == CURLM_OK) {
      GaveUp gaveUp = GaveUp::No;
      CURLcode code = Drive(multi.get(), *t, r, gaveUp);
      curl_multi_remove_handle(multi.get(), t->Easy());
      return t->Finish(code, gaveUp);
    }
    failure.outcome = NotRequested(RequestStatus::SetupFailed, SetupStep::Connection);
  }
  return failure;
}

}  // namespace yz::net
