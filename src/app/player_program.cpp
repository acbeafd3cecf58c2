/*
 * Locates the player program among three candidate paths and builds its start options.
 * FindPlayerProgram tries PlayerProgramCandidates in order. DefaultPlayerOptions pairs the path it
 * finds with the given arguments, which PlayerNetworkArguments can build from the requests' proxy
 * and certificate settings.
 */
#include "app/player_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace yz {

QString PlayerProgramName() { return QStringLiteral(YZ_PLAYER_FILE_NAME); }

QStringList PlayerProgramCandidates() {
  const QString programDir = QCoreApplication::applicationDirPath();
  return {QDir(programDir).filePath(PlayerProgramName()),
          QDir::cleanPath(programDir + QStringLiteral("/" YZ_PLAYER_RELATIVE_DIR "/") + PlayerProgramName()),
          QStringLiteral(YZ_PLAYER_INSTALLED_DIR "/") + PlayerProgramName()};
}

QString FindPlayerProgram() {
  const QStringList candidates = PlayerProgramCandidates();
  for (const QString& path : candidates) {
    QFileInfo info(path);
    // A directory, or a file that cannot be executed, at a candidate path is passed over.
    if (info.isFile() && info.isExecutable()) return path;
  }
  return candidates.last();
}

QStringList PlayerNetworkArguments(const Addresses& addresses) {
  QStringList arguments;
  // Each flag is added only when its setting is present, so with no proxy and no certificate paths
  // the list is empty; a proxy that is set but empty still adds the flag with an empty value.
  if (addresses.proxy) arguments << QStringLiteral("--proxy") << QString::fromStdString(*addresses.proxy);
  if (!addresses.caFile.empty())
    arguments << QStringLiteral("--ca-file") << QString::fromStdString(addresses.caFile);
  if (!addresses.caDir.empty()) arguments << QStringLiteral("--ca-dir") << QString::fromStdString(addresses.caDir);
  return arguments;
}

PlayerProcess::Options DefaultPlayerOptions(QStringList arguments) {
  PlayerProcess::Options options;
  options.program = FindPlayerProgram();
  options.arguments = std::move(arguments);
  return options;
}

}  // namespace yz
