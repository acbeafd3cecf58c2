// The clickable controls by keyboard: the tab order, their names and
// tooltips, the focus mark, Space and Enter on buttons and links, and the
// menu's access keys.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>

#include <functional>
#include <set>

#include "controls/names.h"
#include "app/control_descriptions.h"
#include "controls/select_page.h"
#include "keyboard_fixture.h"

namespace yz::testing {
namespace {

// The title bar's controls, in the order Tab reaches them; every expected sequence starts here.
const std::vector<std::string> kTitleBar = {names::SearchBox,   names::SearchButton, names::HistoryButton,
                                            names::MenuButton, names::MinimiseButton,     names::CloseButton};
const std::vector<std::string> kLinks = {names::InfoLink, names::EpisodesLink, names::RecommendedLink};

// One arrangement of the window. The state label shows in failures, and the arrange step changes
// visibility and pages before the tab walk.
struct TabOrderCase {
  const char* state;
  std::function<void(ControlModel&)> arrange;
  std::vector<std::string> left;   // between the title bar and the links
  std::vector<std::string> pages;  // after the links
};

TEST_F(KeyboardTest, TabVisitsTheClickableControlsInLayoutOrder) {
  const TabOrderCase cases[] = {
      {"视频介绍", [](ControlModel&) {}, {names::ResultsList}, {}},
      {"history shown", [](ControlModel& ui) { ui.SetVisible(names::HistoryList, true); },
       {names::HistoryList, names::ResultsList}, {}},
      {"剧集 of a series",
       [](ControlModel& ui) {
         ui.SetVisible(names::SiteList, true);
         ui.SetVisible(names::EpisodeList, true);
         SelectPage(ui, 1);
       },
       {names::ResultsList}, {names::SiteList, names::EpisodeList}},
      {"剧集 of a movie",
       [](ControlModel& ui) {
         ui.SetVisible(names::SourceList, true);
         SelectPage(ui, 1);
       },
       {names::ResultsList}, {names::SourceList}},
      {"推荐 on its newest movies",
       [](ControlModel& ui) {
         SelectPage(ui, 2);
         ui.SetCurrentPage(names::CataloguePages, 1);
       },
       {names::ResultsList}, {names::CataloguePages, names::NewMoviesList}},
  };
  for (const TabOrderCase& c : cases) {
    SCOPED_TRACE(c.state);
    // Hiding the optional lists and going back to page 0 before each case keeps every case free of
    // the one before it.
    for (const char* list : {names::SiteList, names::EpisodeList, names::SourceList, names::HistoryList}) {
      ui().SetVisible(list, false);
    }
    SelectPage(ui(), 0);
    c.arrange(ui());
    Settle();

    // The expected order is the title bar, then the left column, then the links, then the current
    // page's controls.
    std::vector<std::string> expected = kTitleBar;
    expected.insert(expected.end(), c.left.begin(), c.left.end());
    expected.insert(expected.end(), kLinks.begin(), kLinks.end());
    expected.insert(expected.end(), c.pages.begin(), c.pages.end());

    window_->FocusWidget(names::SearchBox)->setFocus(Qt::TabFocusReason);
    std::vector<std::string> forward;
    // Focus is recorded before each Tab, so after expected.size() presses the focus has wrapped
    // back to the search box.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      forward.push_back(Focused());
      Press(Qt::Key_Tab);
    }
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(Focused(), names::SearchBox);  // round to the start

    std::vector<std::string> backward;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Backtab from the search box walks backwards. In the first case there are 10 stops: the
      // first Backtab lands on RecommendedLink and the tenth lands on the search box.
      Press(Qt::SHIFT | Qt::Key_Backtab);
      backward.push_back(Focused());
    }
    EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));
  }
}

// True as soon as any character belongs to the Han script.
bool HasChinese(const QString& text) {
  for (QChar c : text) {
    if (c.script() == QChar::Script_Han) return true;
  }
  return false;
}

TEST_F(KeyboardTest, ClickableControlsAreNamedAndShowTheFocus) {
  for (const ControlDescription& d : ClickableControls()) {
    SCOPED_TRACE(d.control);
    Show(ui(), d.control);
    Settle();
    QWidget* w = window_->FocusWidget(d.control);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(HasChinese(w->accessibleName())) << w->accessibleName().toStdString();
    EXPECT_TRUE(w->toolTip().startsWith(w->accessibleName())) << w->toolTip().toStdString();

    // The focus is moved away first, so the grab shows the control unfocused. For the search box
    // itself, the close button takes the focus instead.
    window_->FocusWidget(names::SearchBox)->setFocus(Qt::TabFocusReason);
    if (d.control == names::SearchBox) window_->FocusWidget(names::CloseButton)->setFocus(Qt::TabFocusReason);
    // Lets the change of focus repaint before the widget is grabbed.
    QCoreApplication::processEvents();
    const QImage without = w->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->hasFocus());
    // The two images must differ, which shows that taking the focus draws a visible mark.
    EXPECT_NE(w->grab().toImage(), without) << "no focus mark";
  }
}

TEST_F(KeyboardTest, SpaceAndEnterClickTheFocusedButtonOrLink) {
  // The menu button has no recorded handler, so its press is counted by the menu's aboutToShow
  // signal.
  int menuShown = 0;
  QObject::connect(window_->Menu(), &QMenu::aboutToShow, [&] { ++menuShown; });
  auto calls = [this](const std::string& call) {
    return static_cast<int>(std::count(keys_->calls.begin(), keys_->calls.end(), call));
  };
  auto searches = [this] {
    return static_cast<int>(std::count_if(handlers_->raised.begin(), handlers_->raised.end(),
                                          [](const Raised& r) { return r.what == "search"; }));
  };
  struct Case {
    const char* control;
    std::function<int()> count;
  };
  const Case cases[] = {
      {names::SearchButton, searches},
      {names::HistoryButton, [&] { return calls("history"); }},
      {names::MenuButton, [&] { return menuShown; }},
      {names::MinimiseButton, [&] { return calls("minimise"); }},
      {names::CloseButton, [&] { return calls("close"); }},
      {names::InfoLink, [&] { return calls("link0"); }},
      {names::EpisodesLink, [&] { return calls("link1"); }},
      {names::RecommendedLink, [&] { return calls("link2"); }},
  };
  // Every case is pressed once with each of Space, Return and keypad Enter, which makes 24
  // presses, each expected to raise its count by one.
  for (QKeyCombination key : {QKeyCombination(Qt::Key_Space), QKeyCombination(Qt::Key_Return),
                              QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.control) + " " + QKeySequence(key).toString().toStdString());
      const int before = c.count();
      window_->FocusWidget(c.control)->setFocus(Qt::TabFocusReason);
      Press(key);
      EXPECT_EQ(c.count(), before + 1);
      // An open menu would take the next key press, so it is closed here.
      if (window_->Menu()->isVisible()) QTest::keyClick(window_->Menu(), Qt::Key_Escape);
      // After the minimise button the window is no longer active and would miss the following
      // keys, so it is restored and activated again.
      if (QApplication::activeWindow() != window_.get()) {  // minimised
        ui().SetMinimised(false);
        Settle();
        window_->hide();  // the offscreen platform keeps a minimised window inactive
        window_->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        Activate();
      }
    }
  }
  EXPECT_EQ(ui().CurrentPage(names::DetailPages), 2);  // the last link pressed
}

TEST_F(KeyboardTest, MenuItemsHaveTheirOwnAccessKeys) {
  std::function<void(QMenu*)> check = [&](QMenu* menu) {
    std::set<QString> keys;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      // The access key comes from the action's text; an empty sequence means the item has none.
      const QKeySequence key = QKeySequence::mnemonic(a->text());
      EXPECT_FALSE(key.isEmpty()) << a->text().toStdString();
      // insert reports false for a key already used in this menu. Submenus are checked by their
      // own recursive call, so keys only need to be distinct within one menu.
      EXPECT_TRUE(keys.insert(key.toString()).second) << a->text().toStdString();
      if (a->menu()) check(a->menu());
    }
  };
  check(window_->Menu());

  // The keys alone walk the menu: L opens 线路选择, 2 chooses 线路2.
  QMenu* menu = window_->Menu();
  menu->popup(window_->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClick(menu, Qt::Key_L);
  // Finds the submenu holding 线路2 as the first object associated with that action.
  QMenu* lines = window_->MenuAction("线路2")->associatedObjects().isEmpty()
                     ? nullptr
                     : qobject_cast<QMenu*>(window_->MenuAction("线路2")->associatedObjects().first());
  ASSERT_NE(lines, nullptr);
  // The submenu opens after L is handled, so the test waits until it is visible before pressing 2.
  ASSERT_TRUE(ProcessUntil([&] { return lines->isVisible(); }));
  QTest::keyClick(lines, Qt::Key_2);
  EXPECT_EQ(keys_->calls.back(), "menu 线路2");
  // Choosing 线路2 ticks it and unticks 默认, which the fixture starts out ticked.
  EXPECT_TRUE(ui().IsTicked("线路2"));
  EXPECT_FALSE(ui().IsTicked("默认"));
}

}  // namespace
}  // namespace yz::testing
