#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "build_info.h"

namespace yz {
namespace {

struct AddressOptionText {
  const char* name;
  const char* valueName;
  const char* description;
};

constexpr AddressOptionText kAddressOptions[] = {
    {"portal", "BASE", "The portal's base address (scheme + host [+ port], no trailing slash)."},
    {"search-host", "BASE", "The host that answers searches."},
    {"notice", "URL", "The page that announces new versions."},
    {"lines", "BASE", "The host of all four play lines (a local demo)."},
};

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("影舟: browse and search a video portal and play its titles.\n"
                     "An option beats the settings file ~/.config/yingzhou/yingzhou.conf,\n"
                     "which beats the compiled-in address."));
  // Not addHelpOption(): its --help-all lists Qt's own options, which this
  // parser, running before the QApplication, does not take.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  for (const AddressOptionText& o : kAddressOptions) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.description),
                                        QString::fromLatin1(o.valueName)));
  }

  CommandLine result;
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
  if (!parser.positionalArguments().isEmpty()) {
    result.outcome = CommandLine::Outcome::UsageError;
    result.message = "unknown argument " + parser.positionalArguments().constFirst().toStdString();
    return result;
  }
  // Given twice, the last one counts.
  for (const AddressOptionText& o : kAddressOptions) {
    const QString name = QString::fromLatin1(o.name);
    if (!parser.isSet(name)) continue;
    result.addressOptions.push_back({o.name, parser.values(name).constLast().toStdString()});
  }
  return result;
}

}  // namespace yz
