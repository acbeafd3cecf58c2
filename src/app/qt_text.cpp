/*
 * Turns program text into what Qt shows. DisplayText turns CR and CRLF line ends into LF. Messages
 * and window-definition strings then go through QCoreApplication::translate with fixed contexts,
 * and ControlFont builds the font for controls.
 */
#include "app/qt_text.h"

#include <QCoreApplication>
#include <QStringList>

#include "controls/window_definition.h"

namespace yz {

QString DefinitionText(const std::string& utf8) {
  return QCoreApplication::translate("yz::WindowDefinition", utf8.c_str());
}

QString MessageText(const Text& text) {
  static constexpr char kContext[] = "yz::Messages";
  const QString shown = DisplayText(text);
  // The one message made around a title: the title stays as typed.
  const QString head = QStringLiteral("抱歉，没有找到《"), tail = QStringLiteral("》换个名字试试吧！");
  // The not-found message is translated as a template with the title as %1, so the title is never
  // translated; a shown text of head + "X" + tail gives "X" for %1.
  if (shown.startsWith(head) && shown.endsWith(tail) && shown.size() >= head.size() + tail.size()) {
    return QCoreApplication::translate(kContext, "抱歉，没有找到《%1》换个名字试试吧！")
        .arg(shown.mid(head.size(), shown.size() - head.size() - tail.size()));
  }
  return QCoreApplication::translate(kContext, shown.toUtf8().constData());
}

QString DisplayText(const Text& text) {
  QString s = ToQString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QFont ControlFont(int px, bool bold) {
  QFont font;
  font.setFamilies({FromUtf8(MainWindowDef().font), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans CJK")});
  // A size of zero or below falls back to 12 pixels.
  font.setPixelSize(px > 0 ? px : 12);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace yz
