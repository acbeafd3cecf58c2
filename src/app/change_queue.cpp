/*
 * Collects change notices from a ControlModel under one mutex and hands them to the target
 * object's thread as merged batches. Attach subscribes a listener that forwards each Change to
 * Add, which merges it into pending_ and posts at most one queued flush. The flush runs on the
 * target's thread, where Take swaps out the batch and the flush callback gets it. Detach clears
 * target_, which stops posting and also suppresses a flush that is already queued. The queue must
 * be owned by a std::shared_ptr, because the listener and the posted flush hold it only through
 * weak_from_this.
 */
#include "app/change_queue.h"

#include <QMetaObject>

namespace yz {

ChangeQueue::ChangeQueue(QObject* target, std::function<void(ChangeBatch)> flush)
    : target_(target), flush_(std::move(flush)) {}

ChangeQueue::~ChangeQueue() { Detach(); }

void ChangeQueue::Attach(ControlModel& model) {
  // If the queue is not owned by a shared_ptr, this weak pointer is empty and every change is
  // dropped.
  std::weak_ptr<ChangeQueue> weak = weak_from_this();
  int id = model.Subscribe([weak](const Change& change) {
    if (auto queue = weak.lock()) queue->Add(change);
  });
  std::lock_guard lock(mutex_);
  model_ = &model;
  subscription_ = id;
}

void ChangeQueue::Detach() {
  ControlModel* model;
  int id;
  {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
    pending_ = {};
    model = model_;
    id = subscription_;
    model_ = nullptr;
  }
  // Unsubscribe runs after the lock is released, so the model is never called while this queue's
  // lock is held.
  if (model) model->Unsubscribe(id);
}

void ChangeQueue::Add(const Change& change) {
  std::lock_guard lock(mutex_);
  // Once detached, a change is ignored rather than kept.
  if (!target_) return;
  if (change.kind == ChangeKind::Tick) {
    pending_.ticks.insert(change.control);
  } else if (change.kind == ChangeKind::Window) {
    pending_.window = true;
  } else {
    // Changes merge per control: Text, then Cell for row 3, then Cell for row 3 again leave one
    // entry with text and rows set and cellRows {3}.
    PendingChanges& c = pending_.controls[change.control];
    switch (change.kind) {
      case ChangeKind::Text: c.text = true; break;
      case ChangeKind::TextColour: c.colour = true; break;
      case ChangeKind::Picture: c.picture = true; break;
      case ChangeKind::Geometry: c.geometry = true; break;
      case ChangeKind::Visibility: c.visibility = true; break;
      case ChangeKind::Page: c.page = true; break;
      // Every clear begins a new load, and the window tells loads apart by
      // their tickets: a clear's notice may come after the load it began was
      // read, and must not drop what that load wrote since.
      case ChangeKind::RowsCleared: c.rows = c.selection = true; break;
      case ChangeKind::RowAppended: c.rows = true; break;
      case ChangeKind::Cell:
        c.rows = true;
        c.cellRows.insert(change.row);
        break;
      case ChangeKind::RowPicture: c.pictureRows.insert(change.row); break;
      case ChangeKind::Selection: c.selection = true; break;
      // Handled above; listed only so the switch names every kind.
      case ChangeKind::Tick:
      case ChangeKind::Window: break;
    }
  }
  Post();
}

void ChangeQueue::Post() {
  // posted_ stays true until Take runs, so changes that arrive before the flush runs join the same
  // batch.
  if (posted_ || !target_) return;
  posted_ = true;
  ++flushesPosted_;
  std::weak_ptr<ChangeQueue> weak = weak_from_this();
  QMetaObject::invokeMethod(
      target_,
      [weak] {
        auto queue = weak.lock();
        if (!queue) return;
        ChangeBatch batch = queue->Take();
        // A Detach between posting and running drops the batch here, and the flush callback is
        // called without the lock held.
        if (queue->Attached() && queue->flush_) queue->flush_(std::move(batch));
      },
      Qt::QueuedConnection);
}

ChangeBatch ChangeQueue::Take() {
  std::lock_guard lock(mutex_);
  posted_ = false;
  ChangeBatch batch;
  std::swap(batch, pending_);
  return batch;
}

bool ChangeQueue::Attached() const {
  std::lock_guard lock(mutex_);
  return target_ != nullptr;
}

bool ChangeQueue::FlushPending() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

int ChangeQueue::FlushesPosted() const {
  std::lock_guard lock(mutex_);
  return flushesPosted_;
}

}  // namespace yz
