/*
 * Builds a QCommandLineParser from OptionTable, its own help and version options, and hidden
 * copies of Qt's options, so that Qt's options parse rather than fail as unknown. ParseCommandLine
 * maps the parse to Run, Exit or UsageError with the text to print. The second half checks whether
 * a display can be reached, and DisplayFailureGuard installs a Qt message handler that turns a
 * fatal message into one short line and exit status 1.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "build_info.h"
#include "core/option_table.h"

namespace yz {
namespace {

// The options QGuiApplication and QApplication take for themselves; the
// QApplication built after this parse reads them.
constexpr const char* kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "display", "name", "style",
    "stylesheet", "qmljsdebugger",
};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

// Each option is hidden from --help, and a non-empty valueName makes the parser expect a value
// after it.
void AddQtOptions(QCommandLineParser& parser) {
  auto hidden = [&](const char* name, const QString& valueName) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), valueName);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  };
  for (const char* name : kQtValueOptions) hidden(name, QStringLiteral("value"));
  for (const char* name : kQtFlags) hidden(name, QString());
}

// A string_view need not end in a null, so the length is passed explicitly.
QString Latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("影舟: browse and search a video portal and play its titles.\n"
                     "An option beats the settings file ~/.config/yingzhou/yingzhou.conf,\n"
                     "which beats the system's /etc/xdg/yingzhou/yingzhou.conf,\n"
                     "which beats the compiled-in address.\n"
                     "Qt's own options (-platform offscreen, -style NAME, ...) are taken too."));
  // Qt's options are single-dash words ("-platform"), not bundles of letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Not addHelpOption(): its --help-all lists Qt's options, which this
  // parser, running before the QApplication, only lets through.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  for (const OptionSpec& o : OptionTable()) {
    parser.addOption(QCommandLineOption(Latin1(o.name), Latin1(o.help), Latin1(o.valueName)));
  }
  AddQtOptions(parser);

  CommandLine result;
  // An unknown option, or a value option given without its value, ends the parse here with the
  // parser's own error text.
  if (!parser.parse(arguments)) {
    result.outcome = CommandLine::Outcome::UsageError;
    result.message = parser.errorText().toStdString();
    return result;
  }
  if (parser.isSet(help)) {
    result.outcome = CommandLine::Outcome::Exit;
    result.message = parser.helpText().toStdString();
    return result;
  }
  if (parser.isSet(version)) {
    result.outcome = CommandLine::Outcome::Exit;
    result.message = std::string("yingzhou ") + build::kVersion + "\n";
    return result;
  }
  // Only the first stray argument is named, for example "unknown argument foo".
  if (!parser.positionalArguments().isEmpty()) {
    result.outcome = CommandLine::Outcome::UsageError;
    result.message = "unknown argument " + parser.positionalArguments().constFirst().toStdString();
    return result;
  }
  if (parser.isSet(QStringLiteral("platform")))
    result.platform = parser.values(QStringLiteral("platform")).constLast().toStdString();
  // Given twice, the last one counts.
  for (const OptionSpec& o : OptionTable()) {
    const QString name = Latin1(o.name);
    if (!parser.isSet(name)) continue;
    result.addressOptions.push_back({std::string(o.name), parser.values(name).constLast().toStdString()});
  }
  return result;
}

}  // namespace yz

namespace yz {
namespace {

constexpr const char* kNoDisplay =
    "yingzhou: no display to show the window on (set DISPLAY or WAYLAND_DISPLAY, or run with -platform "
    "offscreen)\n";

// A variable set to the empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] != '\0';
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Every fatal message leads here; _Exit ends the process without running atexit handlers or
  // static destructors.
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // The platform's own words on a display it cannot reach: the fatal line says it plainly.
  const std::string_view category = context.category ? context.category : "";
  if (category == "qt.qpa.xcb" || category == "qt.qpa.plugin" || category == "qt.qpa.wayland") return;
  // Other messages are formatted by qFormatLogMessage, so QT_MESSAGE_PATTERN still applies, and
  // written to stderr here rather than passed on to the previous handler.
  std::fputs((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

}  // namespace

std::string MissingDisplayMessage(const CommandLine& commandLine) {
  if (!commandLine.platform.empty() || Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"))
    return {};
  return kNoDisplay;
}

// qInstallMessageHandler returns the handler it replaces, and the destructor puts that one back.
DisplayFailureGuard::DisplayFailureGuard() : previous_(qInstallMessageHandler(&OnQtMessage)) {}

DisplayFailureGuard::~DisplayFailureGuard() { qInstallMessageHandler(previous_); }

}  // namespace yz
