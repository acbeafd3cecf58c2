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
#include <functional>

#include "app/picture_decoding.h"
#include "text/text.h"

namespace yz {

// What to make of one picture's bytes.
struct PictureRequest {
  Bytes bytes;
  QSize size;  // logical pixels
  qreal devicePixelRatio = 1.0;
};

class PictureDecoder : public QObject {
  Q_OBJECT
 public:
  explicit PictureDecoder(int threads = 2, DecodeLimits limits = {}, QObject* parent = nullptr);
  // Stops decodes at their next read and waits for the pool.
  ~PictureDecoder() override;

  // Decodes `request` off this thread; `done` runs on this object's thread
  // with the picture (null when the bytes gave none), unless `receiver` has
  // been destroyed meanwhile.
  void Decode(PictureRequest request, QObject* receiver, std::function<void(QImage)> done);
  // Decodes started and not yet handed back.
  int Pending() const { return pending_.load(); }

 private:
  QImage Make(const PictureRequest& request) const;

  DecodeLimits limits_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> pending_{0};
  QThreadPool pool_;
};

}  // namespace yz
