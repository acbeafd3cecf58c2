/*
 * Remembers, under a mutex, which load last showed the picture. Show always takes ownership, and
 * Hide acts only for that owner.
 */
#include "controls/loading_picture.h"

namespace yz {

void LoadingPicture::Show(ControlModel& ui, const LoadTicket& load) {
  std::lock_guard lock(mutex_);
  owner_ = load;
  ui.SetVisible(control_, true);
}

void LoadingPicture::Hide(ControlModel& ui, const LoadTicket& load) {
  std::lock_guard lock(mutex_);
  if (!owner_.SameLoad(load)) return;
  owner_ = LoadTicket();
  ui.SetVisible(control_, false);
}

}  // namespace yz
