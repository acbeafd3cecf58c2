/*
 * Tracks the posters of one list load. Add hands each row's poster request to the shared transfers
 * and counts it as outstanding. Every transfer callback settles one count, whether the poster
 * landed or was cancelled. Close sets the closed flag and settles a count of its own, so the count
 * reaches zero with closed set only after Close. The mutex guards the count, the flag and onDone_.
 */
#include "portal/row_posters.h"

#include <utility>

#include "controls/page_requests.h"
#include "net/multi_exchange.h"
#include "portal/poster_request.h"

namespace yz {

// The constructor is private, so every instance is owned by a shared_ptr from the start, which the
// shared_from_this call in Add requires.
std::shared_ptr<RowPosters> RowPosters::Create(Context ctx, ListLoad load,
                                               std::function<void()> onDone) {
  return std::shared_ptr<RowPosters>(new RowPosters(std::move(ctx), std::move(load), std::move(onDone)));
}

RowPosters::RowPosters(Context ctx, ListLoad load, std::function<void()> onDone)
    : ctx_(std::move(ctx)), load_(std::move(load)), onDone_(std::move(onDone)) {}

void RowPosters::Add(int row, const Text& address) {
  // Without transfers nothing is counted, so Close alone brings the count to zero and runs onDone.
  if (!ctx_.transfers) return;
  FetchPageInetOptions options;
  options.namedFrom = OriginOfList(ctx_, load_.What());  // the page these rows came from
  std::optional<net::ExchangeRequest> request;
  if (!address.empty()) request = PosterRequest(address, options, ctx_.posterBytes);
  if (!request) {
    ctx_.ui->SetRowPicture(load_, row, {});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // The count rises before the request is handed over, so its Settled cannot run ahead of the
    // increment.
    ++outstanding_;
  }
  // The callback holds this shared pointer, which keeps the object alive until the transfer
  // reports back, even after the caller drops its own pointer.
  auto self = shared_from_this();
  ctx_.transfers->Add(
      std::move(*request), load_,
      [self, row, options](net::ExchangeResult result) mutable {
        bool givenUp = result.outcome.status == net::RequestStatus::Cancelled;
        if (!givenUp) self->Landed(row, PosterBytes(std::move(result), options));
        self->Settled();
      });
}

void RowPosters::Landed(int row, const Bytes& bytes) { ctx_.ui->SetRowPicture(load_, row, bytes); }

void RowPosters::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ++outstanding_;  // settled at once below, so that an empty load also ends
  }
  Settled();
}

void RowPosters::Settled() {
  std::function<void()> done;
  {
    std::lock_guard lock(mutex_);
    // Taking onDone_ out under the lock lets it run at most once.
    if (--outstanding_ == 0 && closed_) done = std::exchange(onDone_, nullptr);
  }
  if (done) done();
}

}  // namespace yz
