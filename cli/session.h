// A headless main window for one command: the control layer with the
// start-up ticks, effects that print messages, the workers the handlers
// start, and a log of the page requests they make.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "controls/context.h"
#include "controls/rows.h"
#include "terminal_effects.h"

namespace yz::cli {

class Session {
 public:
  Session(const Addresses& addresses, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Context& ctx() const { return ctx_; }
  ControlModel& ui() { return *ctx_.ui; }
  void WaitForWorkers() { ctx_.workers->WaitIdle(); }

  // Appends `row` to its list and selects it, as a click on that row would.
  template <class Row>
  void PutSelected(const Row& row) {
    int index = ui().Append(ui().JoinLoad(Row::kList), row);
    ui().SetSelectedRow(Row::kList, index);
  }

  std::vector<RequestLog::Entry> Requests() const { return ctx_.requests->Since(0); }
  bool AnyRequestFailed() const;
  bool ShowedMessage() const { return !effects_->Messages().empty(); }

 private:
  Context ctx_;
  std::shared_ptr<TerminalEffects> effects_;
};

}  // namespace yz::cli
