// Why nothing shows: a dead portal or a placeholder address is named where
// the rows would be, on the first page, and in one stderr line.
#include <gtest/gtest.h>

#include "app/list_view.h"
#include "app/reach_notice.h"
#include "controls/names.h"
#include "tls_front.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

// Builds a ReachNotice over the fixture's request log and shows its text in the window; each
// stderr line it would write is kept in lines_ instead.
class ReachNoticeTest : public WindowTest {
 protected:
  void Watch(const Addresses& addresses) {
    notice_ = std::make_unique<ReachNotice>(addresses, ctx_.requests, "/home/u/.config/yingzhou/yingzhou.conf",
                                            [this](const std::string& line) { lines_.push_back(line); });
    // The current text is shown before connecting, so a notice that already has text when made is
    // not missed while waiting for a change.
    window_->SetNotice(notice_->Text());
    QObject::connect(notice_.get(), &ReachNotice::changed, window_.get(), &MainWindow::SetNotice);
  }
  // The results list's empty text is where the notice stands in for missing rows.
  QString InResults() { return window_->List(names::ResultsList)->EmptyText(); }

  std::unique_ptr<ReachNotice> notice_;
  std::vector<std::string> lines_;
};

TEST_F(ReachNoticeTest, ADeadPortalIsNamedWhereTheRowsWouldBe) {
  // Every portal address points at one loopback port from FreeLoopbackPort, so requests to it
  // fail.
  const std::string dead = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  ctx_.addresses.portalBase = ctx_.addresses.searchHost = dead;
  ctx_.addresses.notice = dead + "/notice.html";
  ctx_.requests = std::make_shared<RequestLog>();
  // The window is rebuilt after the addresses and request log change, so its handlers are made
  // from the new ctx_.
  window_.reset();
  window_ = std::make_unique<MainWindow>(ctx_.ui, std::make_shared<ShellHandlers>(ctx_), ctx_.posterBytes);
  window_->show();
  Watch(ctx_.addresses);
  EXPECT_TRUE(InResults().isEmpty());

  const auto messagesBefore = effects_->Messages().size();
  OnMainWindowCreated(ctx_);  // the start-up check asks the dead address
  ASSERT_TRUE(ProcessUntil([&] { return !InResults().isEmpty(); }, 20000));
  window_->FlushNow();
  // A missing first-page notice gives an empty QString, which fails the contains checks below.
  for (const QString& text : {InResults(), window_->FirstPageNotice() ? window_->FirstPageNotice()->text() : QString()}) {
    EXPECT_TRUE(text.contains(QString::fromStdString(ctx_.addresses.notice))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("/home/u/.config/yingzhou/yingzhou.conf")));
    EXPECT_TRUE(text.contains(QLatin1String("--portal")));
  }
  // The other start-page lists show the same text as the results list.
  for (const char* list : {names::HotSeriesList, names::NewMoviesList, names::HotVarietyList}) {
    EXPECT_EQ(window_->List(list)->EmptyText(), InResults()) << list;
  }
  // One stderr line, however many lists show the notice.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find(ctx_.addresses.notice), std::string::npos) << lines_[0];
  // The boxes stay as they were: the notice adds none.
  EXPECT_EQ(effects_->Messages().size(), messagesBefore);

  // Rows take the list's place; an answered request takes the text away.
  ui().SetCell(names::ResultsList, ui().AppendRow(names::ResultsList), 1, "x");
  ui().SetText(names::SynopsisLabel, "y");
  Settle();
  EXPECT_EQ(window_->FirstPageNotice(), nullptr);
  // An answered request is recorded, then Look re-checks at once; clearing the notice writes no
  // second line.
  ctx_.requests->Record("http://127.0.0.1:9/", net::RequestStatus::Ok);
  notice_->Look();
  EXPECT_TRUE(InResults().isEmpty());
  EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(ReachNoticeTest, APlaceholderPortalIsNamedAtOnce) {
  Addresses placeholder;
  placeholder.portalBase = "http://portal.yingzhou.example";
  Watch(placeholder);
  // A placeholder address needs no failed request: Settle alone is enough for the notice to show.
  Settle();
  EXPECT_TRUE(InResults().contains(QLatin1String("http://portal.yingzhou.example"))) << InResults().toStdString();
  ASSERT_NE(window_->FirstPageNotice(), nullptr);
  EXPECT_TRUE(window_->FirstPageNotice()->isVisible());
  EXPECT_EQ(lines_.size(), 1u);
}

TEST(ReachNotice, PlaceholderHostsAreThoseReservedForExamples) {
  const std::pair<const char*, bool> cases[] = {
      {"http://portal.yingzhou.example", true}, {"https://EXAMPLE/", true},    {"http://a.invalid:8080", true},
      {"http://127.0.0.1:9", false},            {"http://example.com", false}, {"http://portal.example.org", false},
  };
  // A lone EXAMPLE in capitals and an .invalid host with a port count as placeholders;
  // example.com, example.org subdomains and loopback do not.
  for (const auto& [address, placeholder] : cases) EXPECT_EQ(ReachNotice::IsPlaceholder(address), placeholder) << address;
}

}  // namespace
}  // namespace yz::testing
