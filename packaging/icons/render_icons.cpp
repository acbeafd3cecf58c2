// render-icons OUT_DIR APP_ID
// Writes the logo as the hicolor icon theme lays it out:
// OUT_DIR/SIZExSIZE/apps/APP_ID.png for each size and
// OUT_DIR/scalable/apps/APP_ID.svg. Runs at build time, without a display.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

#include "app/logo.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render-icons OUT_DIR APP_ID\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString id = QString::fromLocal8Bit(argv[2]);
  for (int side : kSizes) {
    const QString dir = QStringLiteral("%1x%1/apps").arg(side);
    const QString path = out.filePath(dir + '/' + id + ".png");
    if (!out.mkpath(dir) || !yz::LogoImage(side).save(path, "PNG")) {
      std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString svg = out.filePath("scalable/apps/" + id + ".svg");
  if (!out.mkpath("scalable/apps") || !WriteFile(svg, yz::LogoSvg())) {
    std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(svg));
    return 1;
  }
  return 0;
}
