// Moving through a list by keyboard shows the details of the row the
// selection rests on; Tab into a list changes nothing; the focus stays with
// the user after the shortcuts that turn the detail pages.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/list_view.h"
#include "controls/names.h"
#include "controls/select_page.h"
#include "keyboard_fixture.h"

namespace yz::testing {
namespace {

std::vector<std::string> Presses(const std::vector<Raised>& raised) {
  std::vector<std::string> out;
  for (const Raised& r : raised) {
    if (r.what == "pressed") out.push_back(r.list + " " + std::to_string(r.selectedRow));
  }
  return out;
}

class SelectionTest : public KeyboardTest {
 protected:
  void Fill(const std::string& list, int rows) {
    Show(ui(), list);
    ui().DeleteAllRows(list);
    const int column = list == names::ResultsList ? 1 : 0;
    for (int r = 0; r < rows; ++r) {
      ui().SetCell(list, ui().AppendRow(list), column, Utf8ToText("行" + std::to_string(r)));
    }
    Settle();
  }
  // Lets the hold-off run out, with room to spare.
  void WaitPastHoldOff() { QTest::qWait(ListView::kSettleMs * 3); }
};

TEST_F(SelectionTest, ArrowKeysShowTheDetailsOfTheRowTheyRestOnOnce) {
  struct Case {
    const char* list;
    bool showsDetails;
  };
  const Case cases[] = {
      {names::ResultsList, true},    {names::HotSeriesList, true}, {names::NewMoviesList, true},
      {names::HotVarietyList, true}, {names::EpisodeList, false}, {names::SourceList, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Fill(c.list, 6);
    ListView* list = window_->List(c.list);
    handlers_->raised.clear();

    // Tab into the list: nothing chosen, nothing shown.
    window_->FocusWidget(names::RecommendedLink)->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::TabFocusReason);
    WaitPastHoldOff();
    EXPECT_EQ(ui().SelectedRow(c.list), -1);
    EXPECT_TRUE(Presses(handlers_->raised).empty());

    // Held down: three rows passed in a moment, only the last one shown.
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Down);
    EXPECT_EQ(ui().SelectedRow(c.list), 2);
    EXPECT_TRUE(Presses(handlers_->raised).empty()) << "shown before the selection rested";
    WaitPastHoldOff();
    const std::vector<std::string> once = {std::string(c.list) + " 2"};
    EXPECT_EQ(Presses(handlers_->raised), c.showsDetails ? once : std::vector<std::string>{});

    // Leaving and coming back by Tab keeps the row and shows nothing new.
    window_->FocusWidget(names::RecommendedLink)->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::TabFocusReason);
    WaitPastHoldOff();
    EXPECT_EQ(ui().SelectedRow(c.list), 2);
    EXPECT_EQ(Presses(handlers_->raised).size(), c.showsDetails ? 1u : 0u);

    // A press before the hold-off ends is the only one.
    handlers_->raised.clear();
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    WaitPastHoldOff();
    EXPECT_EQ(Presses(handlers_->raised), std::vector<std::string>{std::string(c.list) + " 1"});
  }
}

TEST_F(SelectionTest, NewRowsDropTheWaitForAGoneRow) {
  Fill(names::ResultsList, 4);
  window_->List(names::ResultsList)->setFocus(Qt::TabFocusReason);
  handlers_->raised.clear();
  Press(Qt::Key_Down);
  Fill(names::ResultsList, 4);  // a new search's rows
  WaitPastHoldOff();
  EXPECT_TRUE(Presses(handlers_->raised).empty());
}

TEST_F(SelectionTest, PageShortcutsPutTheFocusInThePagesFirstList) {
  Fill(names::SiteList, 3);
  Fill(names::EpisodeList, 3);
  Fill(names::HotSeriesList, 3);
  Fill(names::ResultsList, 3);
  struct Step {
    QKeyCombination key;
    const char* focus;
  };
  const Step steps[] = {
      {Qt::CTRL | Qt::Key_2, names::SiteList},
      {Qt::CTRL | Qt::Key_3, names::HotSeriesList},
      {Qt::CTRL | Qt::Key_1, names::ResultsList},  // the first page has no list
      {Qt::CTRL | Qt::Key_2, names::SiteList},
      {Qt::CTRL | Qt::Key_F, names::SearchBox},
      {Qt::CTRL | Qt::Key_3, names::HotSeriesList},
  };
  window_->List(names::EpisodeList)->setFocus(Qt::TabFocusReason);
  for (const Step& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
    Press(s.key);
    Settle();
    EXPECT_EQ(Focused(), s.focus);
  }
  EXPECT_EQ(Widget<QLineEdit>(names::SearchBox)->text(), QStringLiteral("白夜追凶"));
}

}  // namespace
}  // namespace yz::testing
