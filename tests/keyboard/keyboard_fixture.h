// The window fixture with the title bar's, the links', the menu's and the
// window keys' handlers recorded as well (then run as the shell runs them),
// laid out as after start-up and active, so that keys reach its shortcuts.
#pragma once

#include <string>
#include <vector>

#include "controls/names.h"
#include "app/list_view.h"
#include "controls/select_page.h"
#include "window_fixture.h"

namespace yz::testing {

// Shows a control: its page of 选择夹1 or 高级选择夹1 turned to, itself made
// visible.
inline void Show(ControlModel& ui, const std::string& name) {
  const ControlDef* def = FindControlDef(name);
  ASSERT_NE(def, nullptr) << name;
  if (def->parent == names::DetailPages) SelectPage(ui, def->page);
  if (def->parent == names::CataloguePages) {
    SelectPage(ui, 2);
    ui.SetCurrentPage(names::CataloguePages, def->page);
  }
  ui.SetVisible(name, true);
}

class KeyHandlers : public RecordingHandlers {
 public:
  using RecordingHandlers::RecordingHandlers;
  void LinkPressed(int page) override {
    calls.push_back("link" + std::to_string(page));
    ShellHandlers::LinkPressed(page);
  }
  void HistoryClicked() override {
    calls.push_back("history");
    ShellHandlers::HistoryClicked();
  }
  void CloseClicked() override {
    calls.push_back("close");
    ShellHandlers::CloseClicked();
  }
  void MinimiseClicked() override {
    calls.push_back("minimise");
    ShellHandlers::MinimiseClicked();
  }
  void MenuItemSelected(const std::string& caption) override {
    calls.push_back("menu " + caption);
    ShellHandlers::MenuItemSelected(caption);
  }
  void FullScreenKeyPressed() override {
    calls.push_back("fullscreen");
    ShellHandlers::FullScreenKeyPressed();
  }
  void EscapePressed() override {
    calls.push_back("escape");
    ShellHandlers::EscapePressed();
  }
  std::vector<std::string> calls;
};

// A key pressed where the focus is, as the keyboard presses it.
inline void PressKey(QWidget& window, QKeyCombination key) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &window, key.key(), key.keyboardModifiers());
}

// A double-click on a row of a list, as the mouse makes one: press, release,
// second press turned into a double-click by the window system.
inline void DoubleClickRow(QWidget& window, ListView& list, int row, int yInRow = -1) {
  int column = 0;
  while (list.isColumnHidden(column)) ++column;
  const QRect rect = list.visualRect(list.model()->index(row, column));
  const QPoint at(rect.center().x(), yInRow < 0 ? rect.center().y() : rect.top() + yInRow);
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, list.viewport()->mapTo(&window, at));
}

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_.reset();
    keys_ = std::make_shared<KeyHandlers>(ctx_);
    handlers_ = keys_;
    window_ = std::make_unique<MainWindow>(ctx_.ui, handlers_, ctx_.posterBytes);
    OnMainWindowCreated(ctx_);  // the notice cannot be read: the window goes on
    window_->FlushNow();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Activate();
  }

  void Activate() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // The name of the control whose widget has the focus, "" for none.
  std::string Focused() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "";
    for (const ControlDef& def : MainWindowControls()) {
      if (window_->FocusWidget(def.name) == focus) return def.name;
    }
    return "(another widget)";
  }

  void Press(QKeyCombination key) { PressKey(*window_, key); }

  std::shared_ptr<KeyHandlers> keys_;
};

}  // namespace yz::testing
