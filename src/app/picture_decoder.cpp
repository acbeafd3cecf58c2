/*
 * Runs each picture request on the decoder's own thread pool and posts the result back to this
 * object's thread. A request's raw bytes count against a local cap and the shared byte budget from
 * Decode until its task finishes. Pending rises in Decode and falls only in the posted callback,
 * so it covers the whole round trip. Make adds supersession and stopping checks to the caller's
 * cancel test.
 */
#include "app/picture_decoder.h"

#include <QMetaObject>

namespace yz {

PictureDecoder::PictureDecoder(int threads, DecodeLimits limits, std::shared_ptr<net::ByteBudget> budget,
                               QObject* parent)
    : QObject(parent), limits_(limits), budget_(std::move(budget)) {
  pool_.setMaxThreadCount(threads);
  pool_.setObjectName(QStringLiteral("pictures"));
}

PictureDecoder::~PictureDecoder() {
  stopping_ = true;
  // Queued tasks are dropped unstarted; running ones end at their next read, because stopping_ now
  // makes Wanted false.
  pool_.clear();
  pool_.waitForDone();
}

void PictureDecoder::Decode(PictureRequest request, QObject* receiver,
                            std::function<void(QImage)> done, int priority) {
  ++pending_;
  QPointer<QObject> guard(receiver);
  qint64 size = static_cast<qint64>(request.bytes.size());
  // fetch_add reserves before checking, so concurrent callers cannot both slip under the cap. A
  // refused request hands its share back and travels with no bytes and size 0, so its task
  // releases nothing.
  if (waitingBytes_.fetch_add(size) + size > kMaxWaitingBytes) {
    waitingBytes_ -= size;
    size = 0;
    request.bytes = Bytes();
  }
  if (budget_) budget_->Add(size);
  pool_.start([this, request = std::move(request), size, guard, done = std::move(done)]() mutable {
    QImage image = Wanted(request) ? Make(request) : QImage();
    request.bytes = Bytes();  // the raw bytes go as soon as they are decoded
    waitingBytes_ -= size;
    if (budget_) budget_->Give(size);
    // Back on this object's thread; this object outlives the pool's tasks,
    // and a pending call is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, guard, done = std::move(done), image = std::move(image)]() mutable {
          --pending_;
          if (guard) done(std::move(image));
        },
        Qt::QueuedConnection);
  }, priority);
}

bool PictureDecoder::Wanted(const PictureRequest& request) const {
  return !stopping_ && request.load.Wanted();
}

QImage PictureDecoder::Make(const PictureRequest& request) {
  ++decoded_;
  DecodeLimits limits = limits_;
  // Capturing `request` by reference holds because these limits live only for the DecodePicture
  // call below.
  limits.cancelled = [&, also = limits_.cancelled] { return !Wanted(request) || (also && also()); };
  const std::chrono::nanoseconds start = ThreadCpuTime();
  QImage image = DecodePicture(request.bytes, request.size * request.devicePixelRatio, limits);
  const std::int64_t took = (ThreadCpuTime() - start).count();
  // A failed compare_exchange_weak reloads `longest`, so the loop retries only while `took` still
  // beats the stored maximum.
  for (std::int64_t longest = longestDecodeNs_.load(); took > longest;) {
    if (longestDecodeNs_.compare_exchange_weak(longest, took)) break;
  }
  if (!image.isNull()) image.setDevicePixelRatio(request.devicePixelRatio);
  return image;
}

}  // namespace yz
