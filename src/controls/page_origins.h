// Where the page behind each list's rows came from. An address a row names
// is requested as a redirect from that page would be, so that a page from a
// public host cannot point the program into the local network, while a
// portal on this machine or the home network still can.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "controls/control_model.h"

namespace yz {

class PageOrigins {
 public:
  // The page of `load` came from `origin` (net::ExchangeResult::origin);
  // a superseded load's page changes nothing.
  void Record(const ListLoad& load, const std::string& origin);
  // The origin of the latest page recorded for `list`; empty when unknown.
  std::string Of(const std::string& list) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> lists_;
};

}  // namespace yz
