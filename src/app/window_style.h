// The dark look of the main window beyond what the window definition gives:
// scroll bars, the pop-up menu, the inner tab strip, the search box, and the
// mark of the control that has the keyboard focus.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

namespace yz {

QString MainWindowStyleSheet();
// The search box's rules for the window's style sheet; the box carries the
// property set to true.
inline constexpr char kSearchBoxProperty[] = "yzSearchBox";
QString SearchBoxStyleRules();

// The focus mark: a thin light outline inside the control's rectangle.
inline constexpr const char* kFocusMarkColour = "#8A8F99";
void PaintFocusMark(QPainter& painter, const QRect& rect);

}  // namespace yz
