/*
 * Chooses the window's language from the first set locale variable, and installs the English
 * translation from the program's resources when the language is not Chinese.
 */
#include "app/language.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string_view>

namespace yz {

WindowLanguage LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  std::string_view locale;
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) {
      locale = v;
      break;
    }
  }
  // The codeset and modifier are cut off: "zh_CN.UTF-8" gives "zh_CN", which starts with "zh", and
  // "C.UTF-8" gives "C".
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "zh") return WindowLanguage::Chinese;
  return WindowLanguage::English;
}

WindowLanguage LanguageFromEnvironment() {
  return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool InstallWindowTranslation(WindowLanguage language, QTranslator& translator) {
  if (language == WindowLanguage::Chinese) return true;
  // Built into the program from translations/yingzhou_en.ts.
  if (!translator.load(QStringLiteral(":/i18n/yingzhou_en.qm"))) return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace yz
