// The logo as the window paints it and as the installed icons carry it.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "app/logo.h"

namespace yz {
namespace {

// A named path and the SVG path data it must produce.
struct PathCase {
  const char* name;
  QPainterPath path;
  QByteArray data;
};

// A right triangle with legs of 2 starting at x. For x = 10 the points are (10,0), (12,0) and
// (10,2). Closing repeats the start as "L10 0" before "Z".
QPainterPath Triangle(qreal x) {
  QPainterPath p;
  p.moveTo(x, 0);
  p.lineTo(x + 2, 0);
  p.lineTo(x, 2);
  p.closeSubpath();
  return p;
}

std::vector<PathCase> PathCases() {
  QPainterPath open;
  open.moveTo(0, 0);
  open.lineTo(1.5, 0.25);
  QPainterPath quad;  // Qt keeps a quadratic segment as the equivalent cubic
  quad.moveTo(0, 0);
  // From (0,0) with control (3,0) to (3,3), the cubic controls are (0,0) + 2/3 of (3,0) = (2,0),
  // and (3,3) + 2/3 of (0,-3) = (3,1), as expected below.
  quad.quadTo(3, 0, 3, 3);
  QPainterPath two = Triangle(0);
  // addPath keeps the second triangle as its own subpath, so the data holds two "M" commands.
  two.addPath(Triangle(10));
  return {
      {"closed", Triangle(0), "M0 0 L2 0 L0 2 L0 0 Z"},
      {"open", open, "M0 0 L1.5 0.25"},
      {"quadratic", quad, "M0 0 C2 0 3 1 3 3"},
      {"two_closed_subpaths", two, "M0 0 L2 0 L0 2 L0 0 Z M10 0 L12 0 L10 2 L10 0 Z"},
      {"empty", QPainterPath(), ""},
  };
}

TEST(Logo, SvgPathDataFollowsThePath) {
  for (const PathCase& c : PathCases()) EXPECT_EQ(SvgPathData(c.path), c.data) << c.name;
}

// Expects one rect, two paths and two gradient stops. Fills are collected in document order: the
// rect's gradient first, then both white paths.
TEST(Logo, SvgIsOneWellFormedDocumentWithEveryShape) {
  QXmlStreamReader xml(LogoSvg());
  int rects = 0, paths = 0, stops = 0;
  QStringList fills;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    // Each bool comparison adds 0 or 1.
    rects += name == QLatin1String("rect");
    stops += name == QLatin1String("stop");
    if (name == QLatin1String("path")) {
      ++paths;
      EXPECT_FALSE(xml.attributes().value("d").isEmpty());
    }
    if (name == QLatin1String("rect") || name == QLatin1String("path")) {
      fills << xml.attributes().value("fill").toString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(rects, 1);
  EXPECT_EQ(paths, 2);
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(fills, (QStringList{"url(#fill)", "#ffffff", "#ffffff"}));
}

// For each size, the corners must be fully transparent and the pixel 3 rows below the top in the
// middle must be opaque, with red more than twice green.
TEST(Logo, ImageFillsItsSizeWithATransparentMargin) {
  for (int side : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const QImage image = LogoImage(side);
    ASSERT_EQ(image.size(), QSize(side, side)) << side;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
    EXPECT_EQ(qAlpha(image.pixel(side - 1, side - 1)), 0) << side;
    // Just inside the top edge, mid-way: the red square.
    const QRgb top = image.pixel(side / 2, 3);
    EXPECT_EQ(qAlpha(top), 255) << side;
    EXPECT_GT(qRed(top), 2 * qGreen(top)) << side;
  }
}

}  // namespace
}  // namespace yz
