// The main window against the control layer: start-up, menu ticks, links,
// title bar, the search box and the list events.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>

#include <set>

#include "app/control_widgets.h"
#include "app/list_view.h"
#include "app/qt_text.h"
#include "controls/names.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

using namespace literals;

// The captions of the checkable menu items, tested for their checked state against the control
// model.
const std::vector<std::string> kTickable = {"搜索窗口置顶", "播放窗口置顶", "模式一(搜索名字)",
                                            "模式二(网址播放)", "默认", "线路1", "线路2", "线路3"};
// Ordered by page: kLinks[p] turns the detail pages to page p.
const std::vector<std::string> kLinks = {names::InfoLink, names::EpisodesLink, names::RecommendedLink};

// The captions of the menu's items, without their access keys "(&X)".
QStringList TopMenuTexts(QMenu* menu) {
  // Strips a trailing "(&X)" from a caption; "检查更新(&U)" would become "检查更新". Separators are listed
  // as "-".
  static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
  QStringList texts;
  for (QAction* a : menu->actions()) {
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(accessKey));
  }
  return texts;
}

TEST_F(WindowTest, StartsAsDesignedAndTheCreatedHandlerResizes) {
  EXPECT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window_->size(), QSize(558, 469));
  EXPECT_EQ(Widget<QLineEdit>(names::SearchBox)->text(), QStringLiteral("白夜追凶"));
  EXPECT_FALSE(Widget(names::HistoryList)->isVisibleTo(window_.get()));
  EXPECT_TRUE(Widget(names::ResultsList)->isVisibleTo(window_.get()));
  EXPECT_EQ(Widget<PagedControl>(names::DetailPages)->CurrentPage(), 0);
  EXPECT_EQ(TopMenuTexts(window_->Menu()),
            QStringList({"置顶", "-", "播放模式", "-", "线路选择", "-", "检查更新", "加入我们"}));

  // The created handler shrinks the window height from 469 to 398, lays out the lists and pages,
  // and ticks "默认" and "模式一(搜索名字)".
  OnMainWindowCreated(ctx_);
  Settle();
  EXPECT_EQ(window_->size(), QSize(558, 398));
  EXPECT_EQ(Widget(names::EpisodeList)->geometry(), QRect(72, 2, 205, 319));
  EXPECT_EQ(Widget(names::SiteList)->geometry(), QRect(1, 2, 74, 319));
  EXPECT_EQ(Widget(names::DetailPages)->geometry(), QRect(274, 61, 280, 338));
  EXPECT_EQ(Widget<PagedControl>(names::DetailPages)->Page(0)->size(), QSize(280, 338));
  for (const auto& caption : kTickable) {
    EXPECT_EQ(window_->MenuAction(caption)->isChecked(), caption == "默认" || caption == "模式一(搜索名字)")
        << caption;
  }
  EXPECT_FALSE(effects_->Ended());  // the notice could not be read: go on
}

TEST_F(WindowTest, ListColumnsFollowTheDefinition) {
  for (const ControlDef& def : MainWindowControls()) {
    if (def.kind != ControlKind::ListView) continue;
    SCOPED_TRACE(def.name);
    ListView* list = window_->List(def.name);
    ASSERT_NE(list, nullptr);
    list->AttachRows();  // as when it is first shown
    ASSERT_EQ(list->model()->columnCount(), static_cast<int>(def.columns.size()));
    for (int c = 0; c < static_cast<int>(def.columns.size()); ++c) {
      // A column defined with width 0 must be hidden; every other column must keep its defined
      // width.
      EXPECT_EQ(list->header()->isSectionHidden(c), def.columns[c].width == 0) << c;
      if (def.columns[c].width > 0) {
        EXPECT_EQ(list->header()->sectionSize(c), def.columns[c].width);
      }
    }
  }
  ListView* sites = window_->List(names::SiteList);
  EXPECT_FALSE(sites->header()->isHidden());
  EXPECT_EQ(sites->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("视频来源："));
  EXPECT_EQ(window_->List(names::ResultsList)->iconSize(), QSize(90, 120));
}

TEST_F(WindowTest, MenuActionsMirrorTheGroupToggles) {
  // Ticking both groups first gives every step a known starting state.
  ui().SetTicked("默认", true);
  ui().SetTicked("模式一(搜索名字)", true);
  Settle();
  struct Step {
    std::string caption;
    std::set<std::string> ticked;
  };
  // Each step lists the full set expected to be ticked afterwards. The 线路 items exclude each
  // other, as do the two 模式 items, and clicking a ticked item unticks it.
  const std::vector<Step> steps = {
      {"默认", {"模式一(搜索名字)"}},  // a second click leaves the group unticked
      {"线路2", {"模式一(搜索名字)", "线路2"}},
      {"线路1", {"模式一(搜索名字)", "线路1"}},
      {"模式一(搜索名字)", {"线路1"}},
      {"模式二(网址播放)", {"模式二(网址播放)", "线路1"}},
      {"播放窗口置顶", {"播放窗口置顶", "模式二(网址播放)", "线路1"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caption);
    window_->MenuAction(step.caption)->trigger();
    for (const auto& caption : kTickable) {
      const bool expected = step.ticked.count(caption) > 0;
      EXPECT_EQ(ui().IsTicked(caption), expected) << caption;
      EXPECT_EQ(window_->MenuAction(caption)->isChecked(), expected) << caption;
    }
  }
  EXPECT_FALSE(window_->windowFlags() & Qt::WindowStaysOnTopHint);
  // Changing the window flags hides a Qt window, so the window must still be visible after each
  // toggle.
  for (bool on : {true, false}) {
    window_->MenuAction("搜索窗口置顶")->trigger();
    EXPECT_EQ(window_->MenuAction("搜索窗口置顶")->isChecked(), on);
    EXPECT_EQ(bool(window_->windowFlags() & Qt::WindowStaysOnTopHint), on);
    EXPECT_TRUE(window_->isVisible());
  }
}

TEST_F(WindowTest, LinksTurnThePagesAndMoveTheRedBar) {
  auto* tabs = Widget<PagedControl>(names::DetailPages);
  // The marker's left edge moves in steps of 94, its own width: 274, 368, 462.
  for (auto [page, left] : {std::pair{1, 368}, {2, 462}, {0, 274}}) {
    SCOPED_TRACE(page);
    QTest::mouseClick(Widget(kLinks[page]), Qt::LeftButton);
    EXPECT_EQ(Widget(names::LinkMarker)->geometry(), QRect(left, 57, 94, 2));
    EXPECT_EQ(tabs->CurrentPage(), page);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(tabs->Page(p)->isVisibleTo(tabs), p == page);
      QColor ink = Widget(kLinks[p])->palette().color(QPalette::WindowText);
      // Only the current page's link is red; the others are white.
      EXPECT_EQ(ink, p == page ? QColor(Qt::red) : QColor(Qt::white)) << kLinks[p];
    }
  }
}

TEST_F(WindowTest, TitleBarButtons) {
  auto* history = Widget(names::HistoryList);
  // Each click flips the history list, and the control model's visibility must follow.
  for (bool shown : {true, false, true}) {
    QTest::mouseClick(Widget(names::HistoryButton), Qt::LeftButton);
    EXPECT_EQ(history->isVisible(), shown);
    EXPECT_EQ(ui().IsVisible(names::HistoryList), shown);
  }
  QTest::mouseClick(Widget(names::SearchButton), Qt::LeftButton);
  ASSERT_EQ(handlers_->raised.size(), 1u);
  EXPECT_EQ(handlers_->raised[0].what, "search");

  // Minimising must not end the program; only the close button ends it, with exit code 0.
  QTest::mouseClick(Widget(names::MinimiseButton), Qt::LeftButton);
  EXPECT_TRUE(ui().Minimised());
  EXPECT_FALSE(effects_->Ended());
  QTest::mouseClick(Widget(names::CloseButton), Qt::LeftButton);
  EXPECT_TRUE(effects_->Ended());
  EXPECT_EQ(effects_->ExitCode(), 0);
}

TEST_F(WindowTest, EnterSearchesOtherKeysEditAndEveryPressEmpties) {
  auto* edit = Widget<QLineEdit>(names::SearchBox);
  edit->setFocus();
  edit->end(false);
  // Typing at the end appends to the start-up text, and each keystroke is written back to the
  // model as GBK text.
  QTest::keyClicks(edit, "xy");
  EXPECT_EQ(edit->text(), QStringLiteral("白夜追凶xy"));
  EXPECT_EQ(ui().GetText(names::SearchBox), "白夜追凶xy"_gbk);  // typing is written back
  EXPECT_TRUE(handlers_->raised.empty());

  // Return and keypad Enter both raise a search. The event is left unaccepted so it reaches the
  // parent, and the text stays.
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                    QStringLiteral("\r"));
    QApplication::sendEvent(edit, &press);
    EXPECT_FALSE(press.isAccepted());  // Enter travels on
  }
  ASSERT_EQ(handlers_->raised.size(), 2u);
  EXPECT_EQ(handlers_->raised[1].what, "search");
  EXPECT_EQ(edit->text(), QStringLiteral("白夜追凶xy"));

  // A mouse press empties the box whether or not anything was typed, and raises no search.
  for (const char* typed : {"", "ab"}) {
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(ui().GetText(names::SearchBox), "");
  }
  EXPECT_EQ(handlers_->raised.size(), 2u);
}

TEST_F(WindowTest, ListEventsSelectTheRowBeforeTheHandlerRuns) {
  const std::string name = names::EpisodeList;
  for (int r = 0; r < 3; ++r) ui().SetCell(name, ui().AppendRow(name), 1, Utf8ToText("第" + std::to_string(r + 1) + "集"));
  Settle();
  ListView* list = window_->List(name);
  list->AttachRows();  // its page is not shown
  ASSERT_EQ(list->model()->rowCount(), 3);
  // The centre of the row's column-1 cell, used as the click point.
  auto centre = [&](int row) { return list->visualRect(list->model()->index(row, 1)).center(); };

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(1));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre(2));
  ASSERT_GE(handlers_->raised.size(), 2u);
  EXPECT_EQ(handlers_->raised.front().what, "pressed");
  EXPECT_EQ(handlers_->raised.front().list, name);
  // The handler must already see the pressed row as selected when it runs.
  EXPECT_EQ(handlers_->raised.front().selectedRow, 1);
  EXPECT_EQ(handlers_->raised.back().what, "double");
  EXPECT_EQ(handlers_->raised.back().selectedRow, 2);

  // A press below the rows selects nothing and raises nothing.
  const std::size_t before = handlers_->raised.size();
  // 3 pixels above the viewport's bottom edge lies below the three rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 3));
  EXPECT_EQ(ui().SelectedRow(name), -1);
  EXPECT_EQ(handlers_->raised.size(), before);

  // The keyboard moves the selection too; the model's selection shows in the view.
  ui().SetSelectedRow(name, 0);
  Settle();
  EXPECT_EQ(list->currentIndex().row(), 0);
  list->setFocus();
  // Down moves the model's selection from 0 to 1 without raising a handler.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(ui().SelectedRow(name), 1);
  EXPECT_EQ(handlers_->raised.size(), before);
}

TEST_F(WindowTest, InnerTabsTurnBeforeTheirEventAndLoadWhenFirstShown) {
  QTest::mouseClick(Widget(kLinks[2]), Qt::LeftButton);
  ASSERT_TRUE(ProcessUntil([&] { return !handlers_->raised.empty(); }));
  EXPECT_EQ(handlers_->raised[0].what, "tab");
  // The first showing of the 推荐 page raises a tab event for its current tab, index 0.
  EXPECT_EQ(handlers_->raised[0].index, 0);  // the current tab loads when 推荐 first shows

  QTabBar* bar = Widget<PagedControl>(names::CataloguePages)->Tabs();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  ASSERT_EQ(handlers_->raised.size(), 2u);
  EXPECT_EQ(handlers_->raised[1].index, 2);
  // The tab page has already turned to 2 when the handler runs.
  EXPECT_EQ(handlers_->tabPageWhenRaised[1], 2);
  EXPECT_TRUE(Widget(names::HotVarietyList)->isVisible());
  EXPECT_FALSE(Widget(names::HotSeriesList)->isVisible());

  QTest::mouseClick(Widget(kLinks[0]), Qt::LeftButton);
  QTest::mouseClick(Widget(kLinks[2]), Qt::LeftButton);
  Settle();
  // The short wait lets any delayed load run before the count is checked.
  QTest::qWait(20);
  EXPECT_EQ(handlers_->raised.size(), 2u);  // only the first showing loads
}

TEST_F(WindowTest, LoadingPicturesAnimateOnlyWhileShown) {
  auto* spinner = Widget<SpinnerView>(names::SearchLoading);
  EXPECT_FALSE(spinner->IsAnimating());
  // The spinner animates only while shown and stops as soon as it is hidden.
  ui().SetVisible(names::SearchLoading, true);
  Settle();
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_TRUE(spinner->IsAnimating());
  ui().SetVisible(names::SearchLoading, false);
  Settle();
  EXPECT_FALSE(spinner->IsAnimating());
}

TEST_F(WindowTest, PageTextsShowAsPlainText) {
  ui().SetText(names::SynopsisLabel, "简介：<b>粗</b>\r\n第二行"_gbk);
  Settle();
  auto* label = Widget<QLabel>(names::SynopsisLabel);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // Markup shows literally, and CR LF becomes a single LF.
  EXPECT_EQ(label->text(), QStringLiteral("简介：<b>粗</b>\n第二行"));
}

}  // namespace
}  // namespace yz::testing
