// The window's shortcuts, wherever the focus is, and their tooltips.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>

#include "controls/names.h"
#include "app/control_descriptions.h"
#include "controls/select_page.h"
#include "keyboard_fixture.h"

namespace yz::testing {
namespace {

using namespace literals;

const char* const kHistory = names::HistoryList;

class ShortcutTest : public KeyboardTest {
 protected:
  bool HistoryShown() const { return ctx_.ui->IsVisible(kHistory) && window_->Control(kHistory)->isVisible(); }
  int Page() const { return ctx_.ui->CurrentPage(names::DetailPages); }
};

TEST_F(ShortcutTest, ShortcutsWorkWhereverTheFocusIs) {
  const std::vector<std::pair<QKeyCombination, std::function<bool()>>> steps = {
      {Qt::CTRL | Qt::Key_H, [&] { return HistoryShown(); }},
      {Qt::CTRL | Qt::Key_H, [&] { return !HistoryShown(); }},
      {Qt::CTRL | Qt::Key_H, [&] { return HistoryShown(); }},
      {Qt::Key_Escape, [&] { return !HistoryShown(); }},
      {Qt::Key_Escape, [&] { return !HistoryShown(); }},  // hides, never shows
      {Qt::CTRL | Qt::Key_2, [&] { return Page() == 1; }},
      {Qt::CTRL | Qt::Key_3, [&] { return Page() == 2; }},
      {Qt::CTRL | Qt::Key_1, [&] { return Page() == 0; }},
      {Qt::CTRL | Qt::Key_F, [&] { return Focused() == names::SearchBox; }},
  };
  for (const char* place : {names::SearchBox, names::ResultsList, names::MenuButton, names::RecommendedLink}) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(std::string(place) + " step " + std::to_string(i) + " " +
                   QKeySequence(steps[i].first).toString().toStdString());
      window_->FocusWidget(place)->setFocus(Qt::TabFocusReason);
      Press(steps[i].first);
      Settle();
      EXPECT_TRUE(steps[i].second());
    }
  }
  // No key reached the search box as typing.
  auto* box = Widget<QLineEdit>(names::SearchBox);
  EXPECT_EQ(box->text(), QStringLiteral("白夜追凶"));
  EXPECT_EQ(ui().GetText(names::SearchBox), "白夜追凶"_gbk);
  EXPECT_TRUE(handlers_->raised.empty() || handlers_->raised.back().what == "tab");
}

TEST_F(ShortcutTest, CtrlFSelectsTheTypedTitleSoTypingReplacesIt) {
  window_->FocusWidget(names::ResultsList)->setFocus(Qt::TabFocusReason);
  Press(Qt::CTRL | Qt::Key_F);
  auto* box = Widget<QLineEdit>(names::SearchBox);
  EXPECT_EQ(box->selectedText(), QStringLiteral("白夜追凶"));
  QTest::keyClicks(box, "abc");
  EXPECT_EQ(ui().GetText(names::SearchBox), "abc");
}

TEST_F(ShortcutTest, CtrlQEndsAsTheCloseButtonDoes) {
  window_->FocusWidget(names::ResultsList)->setFocus(Qt::TabFocusReason);
  Press(Qt::CTRL | Qt::Key_Q);
  EXPECT_EQ(keys_->calls, std::vector<std::string>{"close"});
  EXPECT_TRUE(effects_->Ended());
  EXPECT_EQ(effects_->ExitCode(), 0);
}

TEST_F(ShortcutTest, F11AndEscapeTurnThePlayersFullScreen) {
  Press(Qt::Key_F11);
  EXPECT_FALSE(effects_->PlayerFullScreen());  // no player: nothing to turn

  effects_->ShowPlayer("http://127.0.0.1:9/");
  const std::vector<std::pair<QKeyCombination, bool>> steps = {
      {Qt::Key_F11, true}, {Qt::Key_F11, false}, {Qt::Key_F11, true},
      {Qt::Key_Escape, false}, {Qt::Key_Escape, false},
  };
  for (const auto& [key, fullScreen] : steps) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    window_->FocusWidget(names::ResultsList)->setFocus(Qt::TabFocusReason);
    Press(key);
    EXPECT_EQ(effects_->PlayerFullScreen(), fullScreen);
  }

  // One Esc both leaves the full screen and hides the history.
  Press(Qt::Key_F11);
  ui().SetVisible(kHistory, true);
  Settle();
  Press(Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(effects_->PlayerFullScreen());
  EXPECT_FALSE(HistoryShown());
}

TEST_F(ShortcutTest, TooltipsShowTheShortcuts) {
  int withShortcut = 0;
  for (const ControlDescription& d : ClickableControls()) {
    if (d.shortcut.isEmpty()) continue;
    ++withShortcut;
    SCOPED_TRACE(d.control);
    const QString tip = window_->FocusWidget(d.control)->toolTip();
    EXPECT_TRUE(tip.contains(d.shortcut.toString(QKeySequence::NativeText))) << tip.toStdString();
  }
  EXPECT_EQ(withShortcut, 6);  // Ctrl+F, Ctrl+H, Ctrl+Q and Ctrl+1/2/3
}

}  // namespace
}  // namespace yz::testing
