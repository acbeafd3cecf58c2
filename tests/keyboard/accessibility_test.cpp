// What a screen reader finds in the window: rows named by what they show,
// no hidden column, links that can be pressed, a named tab strip.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTabBar>

#include <functional>
#include <iostream>

#include "app/control_widgets.h"
#include "app/list_view.h"
#include "controls/names.h"
#include "controls/rows.h"
#include "controls/select_page.h"
#include "keyboard_fixture.h"

namespace yz::testing {
namespace {

using namespace literals;

// Returns the interface Qt's accessibility layer gives the object, or null when it gives none;
// FocusedAccessible and Walk both check for null before use.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The interface that has the focus, followed down from the window.
QAccessibleInterface* FocusedAccessible(QWidget& window) {
  QAccessibleInterface* at = Accessible(&window);
  // Descends from the window through focusChild() until an interface reports no focused child,
  // which is the deepest focused node, for example a list row rather than its list.
  while (QAccessibleInterface* inner = at ? at->focusChild() : nullptr) {
    // An interface that names itself as its own focus child would otherwise keep the loop running
    // forever.
    if (inner == at) break;
    at = inner;
  }
  return at;
}

// Role and name as a screen reader says them, with the description.
std::string Spoken(QAccessibleInterface* a) {
  std::string role;
  // Only the roles these tests meet get words; any other role is printed by number, so an
  // unexpected role still appears in the output.
  switch (a->role()) {
    case QAccessible::ListItem: role = "list item"; break;
    case QAccessible::List: role = "list"; break;
    case QAccessible::Link: role = "link"; break;
    case QAccessible::PageTabList: role = "page tab list"; break;
    case QAccessible::PageTab: role = "page tab"; break;
    case QAccessible::PushButton: role = "push button"; break;
    default: role = "role " + std::to_string(a->role());
  }
  // The name comes first and then the role, as in "白夜追凶，集数： 32，类型： 电影, list item, selected".
  std::string said = a->text(QAccessible::Name).toStdString() + ", " + role;
  if (a->state().selected) said += ", selected";
  const QString description = a->text(QAccessible::Description);
  if (!description.isEmpty()) said += " (" + description.toStdString() + ")";
  return said;
}

// Visits depth first, the parent before its children. Invalid interfaces are skipped, and the
// depth cap of 40 ends the recursion if a tree loops back on itself.
void Walk(QAccessibleInterface* a, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0) {
  if (!a || !a->isValid() || depth > 40) return;
  visit(a);
  for (int i = 0; i < a->childCount(); ++i) Walk(a->child(i), visit, depth + 1);
}

class AccessibilityTest : public KeyboardTest {
 protected:
  // Adds two result rows that differ only in their kind, 电视剧 then 电影, so the two Down presses in
  // the first test land on rows that can be told apart.
  void FillResults() {
    Show(ui(), names::ResultsList);
    const ListLoad load = ui().BeginLoad(names::ResultsList);
    for (const char* kind : {"电视剧", "电影"}) {
      SearchResult r;
      // The caption's blank-line breaks come back in the row's accessible name as "，". So
      // "白夜追凶\r\n\r\n集数： 32\r\n\r\n类型： 电视剧" is read as "白夜追凶，集数： 32，类型： 电视剧".
      r.caption = Utf8ToText(std::string("白夜追凶\r\n\r\n集数： 32\r\n\r\n类型： ") + kind);
      // Every address contains "hidden". If any of them reaches the accessibility tree,
      // NoHiddenColumnReachesTheAccessibilityTree catches it by that word.
      r.posterAddress = "http://hidden.invalid/poster.jpg";
      r.detailAddress = "http://hidden.invalid/detail.html";
      r.category = "2";
      r.title = "白夜追凶"_gbk;
      ui().Append(load, r);
    }
  }
  // Adds one hot-series row. Its caption's run of spaces is expected to be read as "，", giving
  // "三生三世，更新至10集".
  void FillCatalogue() {
    HotSeriesEntry e;
    e.caption = "三生三世  更新至10集"_gbk;
    e.posterAddress = "http://hidden.invalid/p.jpg";
    e.detailPath = "/hidden/detail.html";
    e.title = "三生三世"_gbk;
    ui().Append(ui().BeginLoad(names::HotSeriesList), e);
  }
};

TEST_F(AccessibilityTest, AResultRowIsNamedByItsTitleKindAndEpisodes) {
  FillResults();
  Settle();
  // The first Down with no current row makes row 0, the 电视剧 row, current and selected.
  window_->List(names::ResultsList)->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Down);
  QAccessibleInterface* row = FocusedAccessible(*window_);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->role(), QAccessible::ListItem);
  EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("白夜追凶，集数： 32，类型： 电视剧"));
  EXPECT_TRUE(row->state().focused);
  EXPECT_TRUE(row->state().selected);
  EXPECT_EQ(row->parent()->text(QAccessible::Name), QStringLiteral("搜索结果"));
  // With two rows appended, the list must have exactly two children. Exposing each cell would give
  // more.
  EXPECT_EQ(row->parent()->childCount(), 2);  // rows, not cells
  Press(Qt::Key_Down);
  EXPECT_EQ(FocusedAccessible(*window_)->text(QAccessible::Name), QStringLiteral("白夜追凶，集数： 32，类型： 电影"));
  // Printed for a person to read; it is not checked.
  std::cout << "result row: " << Spoken(FocusedAccessible(*window_)) << "\n";
}

TEST_F(AccessibilityTest, NoHiddenColumnReachesTheAccessibilityTree) {
  FillResults();
  FillCatalogue();
  // The episode and history rows also carry "hidden" addresses, so each kind of list is covered by
  // the checks below.
  ui().Append(ui().BeginLoad(names::EpisodeList), Episode{"第1集"_gbk, "http://hidden.invalid/e1"_gbk});
  ui().Append(ui().BeginLoad(names::HistoryList), HistoryEntry{"看过"_gbk, "http://hidden.invalid/h"_gbk});
  for (const char* shown : {names::ResultsList, names::HotSeriesList, names::EpisodeList, names::HistoryList}) {
    Show(ui(), shown);
  }
  Settle();
  // Every list of the window, each page turned to in turn.
  for (int page = 0; page < 3; ++page) {
    SelectPage(ui(), page);
    Settle();
    int rows = 0;
    Walk(Accessible(window_.get()), [&](QAccessibleInterface* a) {
      for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        const QString text = a->text(t);
        EXPECT_FALSE(text.contains(QLatin1String("hidden"))) << text.toStdString();
        // No node may be named exactly like one of these column headers.
        for (const char* header : {"dz", "ming", "url", "编号", "名", "图片"}) {
          EXPECT_NE(text, QString::fromUtf8(header));
        }
      }
      // No Cell role anywhere, so every list is exposed as rows only.
      EXPECT_NE(a->role(), QAccessible::Cell);
      // Each row a screen reader can reach must have a real size on screen.
      if (a->role() == QAccessible::ListItem && !a->state().invisible) {
        ++rows;
        EXPECT_GT(a->rect().width(), 0);
        EXPECT_GT(a->rect().height(), 0);
      }
    });
    // Each page must show at least one row; otherwise the checks above would pass on an empty
    // tree.
    EXPECT_GT(rows, 0);
  }
}

TEST_F(AccessibilityTest, LinksTabsAndLabelsAreNamedForWhatTheyAre) {
  FillCatalogue();
  Settle();
  const std::pair<const char*, const char*> links[] = {
      {names::InfoLink, "视频介绍"}, {names::EpisodesLink, "视频剧集"}, {names::RecommendedLink, "推荐"}};
  // Walking from 2 down to 0 makes each press after the first move the page away from the previous
  // one, so the check at 150 cannot pass by chance.
  for (int page = 2; page >= 0; --page) {
    QAccessibleInterface* link = Accessible(window_->Control(links[page].first));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8(links[page].second));
    ASSERT_NE(link->actionInterface(), nullptr);
    // Presses the link the way a screen reader does, through its press action rather than a key or
    // the mouse.
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_EQ(ui().CurrentPage(names::DetailPages), page);
    std::cout << "link: " << Spoken(link) << "\n";
  }

  // The catalogue tab strip sits on detail page 2.
  SelectPage(ui(), 2);
  Settle();
  QWidget* strip = window_->FocusWidget(names::CataloguePages);
  strip->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* tabs = Accessible(strip);
  EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
  EXPECT_EQ(tabs->text(QAccessible::Name), QStringLiteral("推荐分类"));
  QStringList names;
  // Each child of the strip's interface must be a page tab, taken in the tab bar's own order.
  for (int i = 0; i < static_cast<QTabBar*>(strip)->count(); ++i) {
    EXPECT_EQ(tabs->child(i)->role(), QAccessible::PageTab);
    names << tabs->child(i)->text(QAccessible::Name);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("热播电视剧"), QStringLiteral("最新电影"), QStringLiteral("热播综艺")}));
  // The drawn text keeps its padding spaces, while the names checked at 166 have none.
  EXPECT_EQ(static_cast<QTabBar*>(strip)->tabText(0), QStringLiteral("  热播电视剧    "));  // drawn as given
  std::cout << "tab strip: " << Spoken(tabs) << "; focus on " << Spoken(FocusedAccessible(*window_)) << "\n";
  // Right moves the focus to the next tab, and Left then returns it to the first tab.
  Press(Qt::Key_Right);
  EXPECT_EQ(FocusedAccessible(*window_)->text(QAccessible::Name), QStringLiteral("最新电影"));
  Press(Qt::Key_Left);
  // The tab bar's child widgets, such as its scroll buttons, must not keep a name that starts with
  // "Scroll".
  for (QObject* child : strip->children()) {
    if (auto* button = qobject_cast<QWidget*>(child)) {
      EXPECT_FALSE(button->accessibleName().startsWith(QLatin1String("Scroll"))) << button->accessibleName().toStdString();
    }
  }

  // Down here makes the single catalogue row current.
  window_->List(names::HotSeriesList)->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Down);
  EXPECT_EQ(FocusedAccessible(*window_)->text(QAccessible::Name), QStringLiteral("三生三世，更新至10集"));
  std::cout << "catalogue row: " << Spoken(FocusedAccessible(*window_)) << "\n";

  // Lists are described as their tooltips, the detail panel is named, the
  // data-only edit box takes no focus.
  for (const char* list : {names::ResultsList, names::HotSeriesList, names::SiteList, names::EpisodeList}) {
    QWidget* w = window_->Control(list);
    EXPECT_FALSE(w->toolTip().isEmpty()) << list;
    EXPECT_EQ(Accessible(w)->text(QAccessible::Description), w->toolTip()) << list;
  }
  for (const char* named : {names::Poster, names::CastLabel, names::SynopsisLabel}) {
    EXPECT_FALSE(Accessible(window_->Control(named))->text(QAccessible::Name).isEmpty()) << named;
  }
  // The edit box holds data only, so Tab must never stop on it.
  EXPECT_EQ(window_->Control(names::SeriesMarkerBox)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace yz::testing
