// A portal of fixture pages on 127.0.0.1 and a context whose addresses point
// at it, with recorded effects. Workers are waited for with Settle().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/context.h"
#include "controls/rows.h"
#include "controls/page_requests.h"
#include "sample_portal.h"

namespace yz::testing {

// Appends `row` to its list and selects it, as a click on that row would.
template <class Row>
int SelectNewRow(ControlModel& ui, const Row& row) {
  int index = ui.Append(ui.JoinLoad(Row::kList), row);
  ui.SetSelectedRow(Row::kList, index);
  return index;
}

class PortalFixture : public ::testing::Test {
 protected:
  // Serves `pagesDir` (default: the fixtures folder).
  void StartPortal(const std::string& pagesDir = PORTAL_FIXTURES) {
    portal_ = std::make_unique<SamplePortal>(SamplePortal::Options{pagesDir, 0});
    ASSERT_GT(portal_->Start(0), 0);
    ctx_.addresses.portalBase = portal_->Base();
    ctx_.addresses.searchHost = portal_->Base();
    ctx_.addresses.notice = portal_->Base() + "/notice.html";
  }

  void SetUp() override {
    effects_ = std::make_shared<RecordingEffects>();
    ctx_.ui = std::make_shared<ControlModel>();
    ctx_.effects = effects_;
    ctx_.workers = std::make_shared<Workers>();
    ctx_.transfers = MakeTransfers(ctx_.workers);
    StartPortal();
  }

  void TearDown() override {
    ctx_.workers->Shutdown();
    DropConnections();
    portal_.reset();
  }

  // Closes the connections the shared transfers keep, so that a server can
  // stop without waiting for them to time out.
  void DropConnections() { ctx_.transfers = MakeTransfers(ctx_.workers); }

  void Settle() { ctx_.workers->WaitIdle(); }
  ControlModel& ui() { return *ctx_.ui; }

  Context ctx_;
  std::shared_ptr<RecordingEffects> effects_;
  std::unique_ptr<SamplePortal> portal_;
};

}  // namespace yz::testing
