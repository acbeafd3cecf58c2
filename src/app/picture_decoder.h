// Decodes pictures on a small pool of its own threads, so that no picture,
// however costly, holds up the window thread. Each finished picture is handed
// to its receiver on the window thread; a receiver that is gone by then, or
// that has asked for a newer picture since, never sees it.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/picture_decoding.h"
#include "net/byte_budget.h"
#include "net/load_ticket.h"
#include "text/text.h"

namespace yz {

// What to make of one picture's bytes.
struct PictureRequest {
  Bytes bytes;
  QSize size;  // logical pixels
  qreal devicePixelRatio = 1.0;
  // The load the picture is for: a request whose load is superseded by its
  // turn (a newer picture for the row, the rows reset) is not decoded.
  LoadTicket load;
};

class PictureDecoder : public QObject {
  Q_OBJECT
 public:
  // Raw bytes waiting for a thread, at most; a request beyond it gives no
  // picture. Posters decode far faster than they arrive, so only a flood of
  // costly pictures reaches it.
  static constexpr qint64 kMaxWaitingBytes = 64LL << 20;

  // `budget`: the one shared with the transfers that bring the bytes; what
  // waits here counts in it, so that transfers hold back while decodes are
  // behind. Bytes that have arrived only change hands: they are not refused
  // for it (kMaxWaitingBytes still holds).
  PictureDecoder(int threads, DecodeLimits limits, std::shared_ptr<net::ByteBudget> budget,
                 QObject* parent = nullptr);
  // Stops decodes at their next read and waits for the pool. A superseded
  // request stops the same way.
  ~PictureDecoder() override;

  // Decodes `request` off this thread; `done` runs on this object's thread
  // with the picture (null when the bytes gave none, the request was
  // superseded or too many bytes wait), unless `receiver` has been destroyed
  // meanwhile.
  // Requests of a higher `priority` are taken first.
  static constexpr int kBehind = 0;
  static constexpr int kAhead = 1;
  void Decode(PictureRequest request, QObject* receiver, std::function<void(QImage)> done,
              int priority = kBehind);
  // Decodes started and not yet handed back.
  int Pending() const { return pending_.load(); }
  // Requests decoded so far (superseded ones are not).
  int Decoded() const { return decoded_.load(); }
  // Raw bytes of the requests waiting for a thread or decoding.
  qint64 WaitingBytes() const { return waitingBytes_.load(); }
  // The most processor time one decode has taken.
  std::chrono::nanoseconds LongestDecode() const { return std::chrono::nanoseconds(longestDecodeNs_.load()); }

 private:
  // Neither this decoder nor the request's receiver has moved on.
  bool Wanted(const PictureRequest& request) const;
  QImage Make(const PictureRequest& request);

  DecodeLimits limits_;
  const std::shared_ptr<net::ByteBudget> budget_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> pending_{0};
  std::atomic<int> decoded_{0};
  std::atomic<qint64> waitingBytes_{0};
  std::atomic<std::int64_t> longestDecodeNs_{0};
  QThreadPool pool_;
};

}  // namespace yz
