/*
 * Builds a Session's context: a fresh control model, terminal effects, workers and request log,
 * with the default line and search mode ticked as at start-up. The destructor shuts the workers
 * down before the context goes.
 */
#include "session.h"

#include "controls/names.h"

namespace yz::cli {

Session::Session(const Addresses& addresses, std::ostream& err)
    : effects_(std::make_shared<TerminalEffects>(err)) {
  ctx_.ui = std::make_shared<ControlModel>();
  ctx_.effects = effects_;
  ctx_.workers = std::make_shared<Workers>();
  ctx_.requests = std::make_shared<RequestLog>();
  ctx_.addresses = addresses;
  ui().SetTicked(names::menu::LineDefault, true);
  ui().SetTicked(names::menu::ModeSearch, true);
}

Session::~Session() { ctx_.workers->Shutdown(); }

bool Session::AnyRequestFailed() const {
  for (const RequestLog::Entry& e : Requests()) {
    if (e.Failed()) return true;
  }
  return false;
}

}  // namespace yz::cli
