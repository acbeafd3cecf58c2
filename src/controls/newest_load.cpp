/*
 * Hands out increasing tickets and runs writes only for the newest ticket, under one mutex.
 */
#include "controls/newest_load.h"

namespace yz {

NewestLoad::Ticket NewestLoad::Begin() {
  std::lock_guard lock(mutex_);
  return ++newest_;
}

bool NewestLoad::Write(Ticket ticket, const std::function<void()>& writes) {
  std::lock_guard lock(mutex_);
  if (ticket != newest_) return false;
  writes();
  return true;
}

}  // namespace yz
