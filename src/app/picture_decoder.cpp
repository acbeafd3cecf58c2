#include "app/picture_decoder.h"

#include <QMetaObject>

namespace yz {

PictureDecoder::PictureDecoder(int threads, DecodeLimits limits, QObject* parent)
    : QObject(parent), limits_(limits) {
  limits_.cancelled = &stopping_;
  pool_.setMaxThreadCount(threads);
  pool_.setObjectName(QStringLiteral("pictures"));
}

PictureDecoder::~PictureDecoder() {
  stopping_ = true;
  pool_.clear();
  pool_.waitForDone();
}

void PictureDecoder::Decode(PictureRequest request, QObject* receiver,
                            std::function<void(QImage)> done) {
  ++pending_;
  QPointer<QObject> guard(receiver);
  pool_.start([this, request = std::move(request), guard, done = std::move(done)]() mutable {
    QImage image = Make(request);
    request.bytes = Bytes();  // the raw bytes go as soon as they are decoded
    // Back on this object's thread; this object outlives the pool's tasks,
    // and a pending call is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, guard, done = std::move(done), image = std::move(image)]() mutable {
          --pending_;
          if (guard) done(std::move(image));
        },
        Qt::QueuedConnection);
  });
}

QImage PictureDecoder::Make(const PictureRequest& request) const {
  QImage image = DecodePicture(request.bytes, request.size * request.devicePixelRatio, limits_);
  if (!image.isNull()) image.setDevicePixelRatio(request.devicePixelRatio);
  return image;
}

}  // namespace yz
