/*
 * Keeps the latest origin for each list name under a mutex. Superseded loads record nothing, and
 * unknown lists yield empty.
 */
#include "controls/page_origins.h"

namespace yz {

void PageOrigins::Record(const ListLoad& load, const std::string& origin) {
  std::lock_guard lock(mutex_);
  if (!load.Wanted()) return;
  lists_[load.What()] = origin;
}

std::string PageOrigins::Of(const std::string& list) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find(list);
  return it == lists_.end() ? std::string() : it->second;
}

}  // namespace yz
