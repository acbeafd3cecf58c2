// What every handler and worker works with: the control layer, the effects,
// the executor, the shared transfers and the addresses. Tasks capture the
// shared pointers, so nothing they use can be destroyed under them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/control_model.h"
#include "controls/effects.h"
#include "controls/request_log.h"
#include "controls/workers.h"
#include "controls/loading_picture.h"
#include "controls/names.h"
#include "controls/page_origins.h"
#include "net/byte_budget.h"
#include "text/text.h"

namespace yz {

namespace net {
class MultiExchange;  // net/multi_exchange.h
}

// Every address is scheme + host (+ port) without a trailing slash, as
// program text.
struct Addresses {
  Text portalBase;
  Text searchHost;
  Text notice;      // the update notice page (whole address)
  Text invitation;  // the group-invitation page (whole address)
  Text lineDefault;
  Text line1;
  Text line2;
  Text line3;
  Text line3Nested;
  // How requests reach the network (UTF-8), for the page requests, the
  // posters and the player alike. proxy: nullopt leaves it to the proxy
  // environment (http_proxy, https_proxy, no_proxy, ALL_PROXY, as curl reads
  // it); "" connects directly. caFile, caDir: the certificates to trust
  // instead of the system's; empty: the system's.
  std::optional<std::string> proxy;
  std::string caFile;
  std::string caDir;
};

// Poster bytes arriving or waiting to be decoded, at most: past it posters
// wait to start, and the newest bytes or the stalled posters holding the most
// are given up (their rows keep the placeholder).
inline constexpr std::int64_t kPosterBytesBudget = 64LL << 20;

struct Context {
  std::shared_ptr<ControlModel> ui;
  std::shared_ptr<Effects> effects;
  std::shared_ptr<Workers> workers;
  Addresses addresses;
  // Requests run many at once over shared connections (posters); null: no
  // posters are requested (the terminal front end shows none).
  std::shared_ptr<net::MultiExchange> transfers;
  // The episodes' loading picture, shared by the overlapping episode loads.
  std::shared_ptr<LoadingPicture> episodesLoading =
      std::make_shared<LoadingPicture>(names::EpisodesLoading);
  // When set, the page requests of page_requests.h record into it.
  std::shared_ptr<RequestLog> requests = nullptr;
  // The detail panel (poster, names, synopsis): a newer click's load
  // supersedes the older ones.
  std::shared_ptr<LoadLine> detailPanel = std::make_shared<LoadLine>();
  // Where each list's page came from, for the addresses its rows name;
  // page_requests.h records and reads it.
  std::shared_ptr<PageOrigins> pageOrigins = std::make_shared<PageOrigins>();
  // Poster bytes on their way to the window: the transfers and the window's
  // decoder take from it.
  std::shared_ptr<net::ByteBudget> posterBytes = std::make_shared<net::ByteBudget>(kPosterBytesBudget);
  // Tests only: the pages requested here (on loopback) count as coming from
  // a public host.
  bool pagesCountAsPublic = false;
};

// True once the program is ending: workers skip what only the user would see.
inline bool ShuttingDown(const Context& ctx) {
  return ctx.workers && ctx.workers->StopFlag().load();
}

}  // namespace yz
