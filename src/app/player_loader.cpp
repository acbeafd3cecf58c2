/*
 * Loads the player plugin lazily. Factory walks the folders given at construction and takes the
 * first file whose plugin instance casts to PlayerFactory. It keeps the loader and the factory so
 * that later calls return at once. When nothing loads, error_ holds either a not-found message or
 * every loader error in folder order.
 */
#include "app/player_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "play/player.h"

namespace yz {

PlayerLoader::PlayerLoader(QStringList folders) : folders_(std::move(folders)) {}

PlayerLoader::~PlayerLoader() = default;

QStringList PlayerLoader::DefaultFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  return {programDir, QDir::cleanPath(programDir + QStringLiteral("/" YZ_PLAYER_RELATIVE_DIR)),
          QStringLiteral(YZ_PLAYER_INSTALLED_DIR)};
}

QString PlayerLoader::FileName() { return QStringLiteral(YZ_PLAYER_FILE_NAME); }

PlayerFactory* PlayerLoader::Factory() {
  // Only a success is cached; after a failed call the next call searches all folders again.
  if (factory_) return factory_;
  QStringList failures;
  for (const QString& folder : folders_) {
    const QString path = QDir(folder).filePath(FileName());
    if (!QFileInfo::exists(path)) continue;
    auto plugin = std::make_unique<QPluginLoader>(path);
    if (auto* factory = qobject_cast<PlayerFactory*>(plugin->instance())) {
      plugin_ = std::move(plugin);
      factory_ = factory;
      error_.clear();
      return factory_;
    }
    // A file that exists but does not give a PlayerFactory adds its loader error, is unloaded, and
    // the search goes on to the next folder.
    failures << plugin->errorString();
    plugin->unload();
  }
  if (failures.isEmpty())
    error_ = QStringLiteral("%1 not found in %2").arg(FileName(), folders_.join(QStringLiteral(", ")));
  else
    error_ = failures.join(QStringLiteral("; "));
  return nullptr;
}

}  // namespace yz
