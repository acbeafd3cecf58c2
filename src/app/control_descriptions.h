// What the keyboard and assistive tools learn of the main window's clickable
// controls: each one's accessible name, tooltip and shortcut, listed in the
// window's tab order; and the access keys of the menu items.
#pragma once

#include <QKeySequence>
#include <QString>

#include <string>
#include <vector>

namespace yz {

struct ControlDescription {
  std::string control;  // name in the window definition
  QString name;         // the accessible name: what the control does
  QString hint;         // more for the tooltip, or empty
  QKeySequence shortcut;  // activates the control as a click does; may be empty
};

// In the order of the window's layout: the title bar from left to right, the
// left column (the history list lies over the results), the three links, then
// the lists of the pages below them.
const std::vector<ControlDescription>& ClickableControls();

// "name", then the hint and the shortcut: "播放记录（Ctrl+H）".
QString ToolTipFor(const ControlDescription& description);

// The text of a menu item with its access key, "检查更新(&U)".
QString MenuItemText(const std::string& caption);

// Keys of the window that belong to no control.
QKeySequence PlayerFullScreenKey();  // F11
QKeySequence EscapeKey();            // Esc

}  // namespace yz
