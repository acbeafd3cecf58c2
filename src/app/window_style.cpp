/*
 * Builds the style-sheet text for the main window and for the search box, and paints the focus
 * outline. The search box's focused border and the painted mark of other controls take their
 * colour from the same kFocusMarkColour.
 */
#include "app/window_style.h"

namespace yz {

QString MainWindowStyleSheet() {
  return QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #4A4D57; border-radius: 4px; min-height: 24px; }"
      "QScrollBar::handle:vertical:hover { background: #5C606B; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
      "QMenu { background: #33353C; color: #E2E3E6; border: 1px solid #45474F; padding: 4px 0; }"
      "QMenu::item { padding: 5px 26px 5px 22px; }"
      "QMenu::item:selected { background: #464A56; color: white; }"
      "QMenu::separator { height: 1px; background: #45474F; margin: 4px 10px; }"
      "QTabBar::tab { background: #2B2D33; color: #A9ACB4; border: none;"
      " border-bottom: 2px solid #383A42; padding: 2px 0; min-height: 18px; }"
      "QTabBar::tab:hover { color: white; }"
      "QTabBar::tab:selected { color: white; border-bottom: 2px solid #FF0000; }");
}

QString SearchBoxStyleRules() {
  // arg fills %1 with the focus colour and %2 with the property name. The selector then matches
  // only line edits whose dynamic property is true, and other line edits keep their own look.
  return QStringLiteral(
      "QLineEdit[%2=true] { background: #646870; color: white; border: 1px solid #646870;"
      " border-radius: 2px; padding: 0 23px 0 3px; selection-background-color: #8A8F99; }"
      "QLineEdit[%2=true]:focus { border-color: %1; }")
      .arg(QLatin1String(kFocusMarkColour), QLatin1String(kSearchBoxProperty));
}

void PaintFocusMark(QPainter& painter, const QRect& rect) {
  // save and restore leave the caller's pen, brush and antialiasing as they were.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(QLatin1String(kFocusMarkColour)), 1));
  painter.setBrush(Qt::NoBrush);
  // Insetting by half a pixel puts the 1-pixel pen on pixel centres inside `rect` instead of
  // straddling its edge. The corner radius of 2 matches the search box's border-radius.
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  painter.restore();
}

}  // namespace yz
