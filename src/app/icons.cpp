/*
 * Draws the button glyphs and the loading spinner with a QPainter, each call saving and restoring
 * the painter's state so the caller's pen and transform survive. Glyphs are laid out in 16-unit
 * coordinates scaled to the box; the spinner draws twelve spokes whose opacity fades behind the
 * current step.
 */
#include "app/icons.h"

#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace yz {
namespace {

QPen GlyphPen(const QColor& colour, qreal width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The glyphs are designed on a 16 x 16 grid.
QRectF Square(const QRectF& box, qreal side) {
  return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

}  // namespace

void PaintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The glyph never grows past its 16-unit design size: a 40 x 24 box gives side 16 and u 1, while
  // a 10 x 12 box gives side 10 and u 0.625.
  qreal side = std::min({box.width(), box.height(), 16.0});
  QRectF g = Square(box, side);
  qreal u = side / 16.0;
  p.translate(g.topLeft());
  p.scale(u, u);
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::Search:
      p.setPen(GlyphPen(colour, 1.8));
      p.drawEllipse(QPointF(6.8, 6.8), 4.8, 4.8);
      p.setPen(GlyphPen(colour, 2.2));
      p.drawLine(QPointF(10.4, 10.4), QPointF(14.4, 14.4));
      break;
    case Glyph::History:
      p.setPen(GlyphPen(colour, 1.6));
      p.drawEllipse(QPointF(8, 8), 6.4, 6.4);
      p.drawPolyline(QPolygonF({QPointF(8, 4.2), QPointF(8, 8.3), QPointF(10.8, 10)}));
      break;
    case Glyph::Menu:
      p.setPen(GlyphPen(colour, 1.7));
      for (qreal y : {3.6, 8.0, 12.4}) p.drawLine(QPointF(2.2, y), QPointF(13.8, y));
      break;
    case Glyph::Minimise:
      p.setPen(GlyphPen(colour, 1.7));
      p.drawLine(QPointF(3, 9.5), QPointF(13, 9.5));
      break;
    case Glyph::Close:
      p.setPen(GlyphPen(colour, 1.7));
      p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
  }
  p.restore();
}

void PaintSpinner(QPainter& p, const QRectF& box, int step) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  qreal side = std::min(box.width(), box.height());
  qreal outer = side / 2 - 1, inner = outer * 0.5;
  p.translate(box.center());
  for (int i = 0; i < 12; ++i) {
    // Age counts steps since a spoke was brightest: with step 3, spoke 3 has age 0 and alpha 1.0,
    // spoke 2 age 1 and alpha 0.9, and spoke 4 age 11 and the 0.15 floor.
    int age = (step - i + 12) % 12;  // 0 = brightest
    QColor c(0xE8, 0x45, 0x3C);
    c.setAlphaF(std::max(0.15, 1.0 - age / 10.0));
    p.setPen(GlyphPen(c, std::max(1.5, side / 14)));
    // Spoke 0 points straight up, and each next spoke lies 30 degrees further clockwise in the
    // painter's downward y axis.
    qreal a = qDegreesToRadians(i * 30.0 - 90.0);
    p.drawLine(QPointF(qCos(a) * inner, qSin(a) * inner), QPointF(qCos(a) * outer, qSin(a) * outer));
  }
  p.restore();
}

}  // namespace yz
