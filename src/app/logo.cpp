/*
 * Draws the logo from the one description that MakeLogoShape returns: PaintLogo scales it onto a
 * painter, LogoImage and LogoIcon render it to pixels at fixed sizes, and LogoSvg writes it out as
 * SVG text using SvgPathData and the small number and colour helpers. Every output calls
 * MakeLogoShape afresh, so a change to the shapes or colours reaches the painted window, the PNGs
 * and the SVG together.
 */
#include "app/logo.h"

#include <QLinearGradient>
#include <QPixmap>

#include <algorithm>

namespace yz {
namespace {

// Six significant digits keep the output short, e.g. a corner radius of 24 * 0.24 is written as
// "5.76".
QByteArray Number(qreal v) { return QByteArray::number(v, 'g', 6); }

QByteArray Point(qreal x, qreal y) { return Number(x) + ' ' + Number(y); }

QByteArray HexColour(const QColor& c) { return c.name(QColor::HexRgb).toLatin1(); }

// fill="#rrggbb" plus fill-opacity when the colour is not opaque.
QByteArray SvgFill(const QColor& c) {
  QByteArray out = "fill=\"" + HexColour(c) + '"';
  // Only the hull's alpha of 235 takes this branch, giving fill-opacity="0.921569"; the white sail
  // is opaque and gets a fill only.
  if (c.alpha() != 255) out += " fill-opacity=\"" + Number(c.alphaF()) + '"';
  return out;
}

}  // namespace

LogoShape MakeLogoShape() {
  LogoShape s;
  // A quarter of the grid, less a little: 5.76 units of the 24.
  s.cornerRadius = LogoShape::kGrid * 0.24;
  s.fillFrom = QColor(0xF0, 0x4E, 0x45);
  s.fillTo = QColor(0xB3, 0x1B, 0x2A);
  s.sail.moveTo(9.0, 4.5);
  s.sail.lineTo(17.5, 11.5);
  s.sail.lineTo(9.0, 14.5);
  s.sail.closeSubpath();
  s.sailColour = Qt::white;
  s.hull.moveTo(4.0, 15.5);
  s.hull.lineTo(20.0, 15.5);
  s.hull.quadTo(18.0, 19.5, 12.0, 19.5);
  s.hull.quadTo(6.0, 19.5, 4.0, 15.5);
  s.hull.closeSubpath();
  s.hullColour = QColor(255, 255, 255, 235);
  return s;
}

void PaintLogo(QPainter& p, const QRectF& box) {
  const LogoShape s = MakeLogoShape();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The 4 px taken off is the 2 px margin on each side; the square is centred, so a 48 x 20 box
  // gets a 16 px logo in its middle.
  qreal side = std::min(box.width(), box.height()) - 4;
  QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  // One grid unit in pixels after the scale below, e.g. a 16 px square gives 16 / 24 = 0.667 px
  // per unit, so every shape is then drawn in grid coordinates.
  qreal u = side / LogoShape::kGrid;
  p.translate(r.topLeft());
  p.scale(u, u);
  QLinearGradient fill(0, 0, LogoShape::kGrid, LogoShape::kGrid);
  fill.setColorAt(0, s.fillFrom);
  fill.setColorAt(1, s.fillTo);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0, 0, LogoShape::kGrid, LogoShape::kGrid), s.cornerRadius, s.cornerRadius);
  p.setBrush(s.sailColour);
  p.drawPath(s.sail);
  p.setBrush(s.hullColour);
  p.drawPath(s.hull);
  p.restore();
}

QImage LogoImage(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // The fill is needed because the rounded corners leave pixels unpainted, which must stay
  // transparent rather than hold leftover memory.
  image.fill(Qt::transparent);
  QPainter p(&image);
  PaintLogo(p, QRectF(0, 0, side, side));
  return image;
}

QIcon LogoIcon() {
  QIcon icon;
  // Each size is drawn at its own pixel size rather than scaled, so small icons keep sharp edges.
  for (int side : {16, 32, 64, 128}) icon.addPixmap(QPixmap::fromImage(LogoImage(side)));
  return icon;
}

QByteArray SvgPathData(const QPainterPath& path) {
  QByteArrayList parts;
  QPointF subpathStart, current;
  // Counts the moveTo and every segment after it in the current subpath; a lone moveTo (count 1)
  // never gets a "Z".
  int subpathElements = 0;
  // closeSubpath() ends a subpath with a line back to its start; "Z" says the
  // same and also joins that corner.
  auto closeIfBack = [&] {
    if (subpathElements > 1 && current == subpathStart) parts += "Z";
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        closeIfBack();
        parts += 'M' + Point(e.x, e.y);
        // The moveTo starts the count at 1 itself, so the continue skips the increment at the
        // loop's end.
        subpathStart = current = QPointF(e.x, e.y);
        subpathElements = 1;
        continue;
      case QPainterPath::LineToElement:
        parts += 'L' + Point(e.x, e.y);
        current = QPointF(e.x, e.y);
        break;
      case QPainterPath::CurveToElement: {
        // A cubic segment: its second control point and its end point follow
        // as two CurveToDataElements.
        const QPainterPath::Element c2 = path.elementAt(i + 1);
        const QPainterPath::Element end = path.elementAt(i + 2);
        parts += 'C' + Point(e.x, e.y) + ' ' + Point(c2.x, c2.y) + ' ' + Point(end.x, end.y);
        current = QPointF(end.x, end.y);
        // Skips the two data elements just read, so the loop resumes at the next segment; quadTo
        // segments such as the hull's arrive here too, since QPainterPath stores them as cubics.
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;  // read with its CurveToElement
    }
    ++subpathElements;
  }
  // Closes the last subpath, which no following moveTo would close.
  closeIfBack();
  return parts.join(' ');
}

QByteArray LogoSvg() {
  const LogoShape s = MakeLogoShape();
  const QByteArray grid = Number(LogoShape::kGrid);
  // The PNGs keep 2 px of 48 free on each side; the SVG keeps the same share.
  const qreal margin = LogoShape::kGrid * 2 / 44;
  // The viewBox starts at minus the margin and grows by it on both sides, about 26.18 units wide,
  // so the grid sits centred with the same free share as the PNGs.
  const QByteArray box = Number(-margin) + ' ' + Number(-margin) + ' ' +
                         Number(LogoShape::kGrid + 2 * margin) + ' ' + Number(LogoShape::kGrid + 2 * margin);
  QByteArray svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The 256 px width and height are only the default rendering size; the viewBox keeps the drawing
  // scalable.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"" + box + "\">\n";
  svg += "  <defs>\n";
  // userSpaceOnUse lets the gradient run from grid corner to grid corner, matching the
  // QLinearGradient in PaintLogo.
  svg += "    <linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"" + grid +
         "\" y2=\"" + grid + "\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + HexColour(s.fillFrom) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + HexColour(s.fillTo) + "\"/>\n";
  svg += "    </linearGradient>\n";
  svg += "  </defs>\n";
  svg += "  <rect width=\"" + grid + "\" height=\"" + grid + "\" rx=\"" + Number(s.cornerRadius) + "\" ry=\"" +
         Number(s.cornerRadius) + "\" fill=\"url(#fill)\"/>\n";
  // Sail before hull, the same order PaintLogo draws them, so the hull lies on top where they
  // overlap.
  svg += "  <path d=\"" + SvgPathData(s.sail) + "\" " + SvgFill(s.sailColour) + "/>\n";
  svg += "  <path d=\"" + SvgPathData(s.hull) + "\" " + SvgFill(s.hullColour) + "/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace yz
