// The window's language: Chinese, its own, or English for a locale whose
// language is not Chinese. Only the window's own texts change; the portal's
// texts are shown as they come.
#pragma once

#include <QTranslator>

namespace yz {

enum class WindowLanguage { Chinese, English };

// From the locale variables, in their order of precedence (LC_ALL,
// LC_MESSAGES, LANG; a null or empty one is unset): Chinese for zh_*, C,
// POSIX and no locale at all, English for any other.
WindowLanguage LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
WindowLanguage LanguageFromEnvironment();

// Loads the translation for `language` into `translator` and installs it on
// the application; Chinese needs none. False when it cannot be loaded.
bool InstallWindowTranslation(WindowLanguage language, QTranslator& translator);

}  // namespace yz
