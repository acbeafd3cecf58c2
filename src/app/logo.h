// The program's logo, described once as shapes on a 24 x 24 grid: the window
// paints it from this description and the build writes the installed icons
// (PNG at every size, SVG) from it too.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace yz {

struct LogoShape {
  static constexpr qreal kGrid = 24;
  qreal cornerRadius;   // of the rounded square that fills the grid
  QColor fillFrom;      // gradient from the top-left corner...
  QColor fillTo;        // ...to the bottom-right corner
  QPainterPath sail;    // a sail that is also a play mark
  QColor sailColour;
  QPainterPath hull;    // a hull over a wave
  QColor hullColour;
};

LogoShape MakeLogoShape();

// The logo filling `box` (a 2 px margin kept free on each side).
void PaintLogo(QPainter& painter, const QRectF& box);

// The logo as a transparent square picture of `side` pixels.
QImage LogoImage(int side);

// The logo as the windows' icon.
QIcon LogoIcon();

// The logo as a stand-alone SVG document.
QByteArray LogoSvg();

// `path` as SVG path data ("M x y L x y C ... Z"), coordinates as given.
QByteArray SvgPathData(const QPainterPath& path);

}  // namespace yz
