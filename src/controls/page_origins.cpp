#include "controls/page_origins.h"

namespace yz {

void PageOrigins::Record(const ListLoad& load, const std::string& origin) {
  std::lock_guard lock(mutex_);
  Entry& e = lists_[load.list];
  if (load.generation < e.generation) return;
  e = Entry{load.generation, origin};
}

std::string PageOrigins::Of(const std::string& list) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find(list);
  return it == lists_.end() ? std::string() : it->second.origin;
}

}  // namespace yz
