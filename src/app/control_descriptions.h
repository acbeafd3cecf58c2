// What the keyboard and assistive tools learn of the main window's clickable
// controls: each one's accessible name, tooltip and shortcut, listed in the
// window's tab order; and the access keys of the menu items.
#pragma once

#include <QKeySequence>
#include <QString>

#include <string>
#include <vector>

namespace yz {

// Texts are the untranslated sources; Name() and Hint() give them in the
// window's language.
struct ControlDescription {
  std::string control;      // name in the window definition
  const char* name;         // the accessible name: what the control does
  const char* hint;         // more for the tooltip, or null
  QKeySequence shortcut;    // activates the control as a click does; may be empty
  QString Name() const;
  QString Hint() const;
};

// In the order of the window's layout: the title bar from left to right, the
// left column (the history list lies over the results), the three links, then
// the lists of the pages below them.
const std::vector<ControlDescription>& ClickableControls();

// The names of the detail panel's poster and labels, which take no focus.
const std::vector<ControlDescription>& DetailControls();

// "name", then the hint and the shortcut: "播放记录（Ctrl+H）".
QString ToolTipFor(const ControlDescription& description);

// The text of a menu item with its access key, "检查更新(&U)".
QString MenuItemText(const std::string& caption);

// Keys of the window that belong to no control.
QKeySequence PlayerFullScreenKey();  // F11
QKeySequence EscapeKey();            // Esc

}  // namespace yz
