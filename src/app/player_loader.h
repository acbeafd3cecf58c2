// Finds the player plugin and loads it at the first play: until then the
// program has not loaded Qt WebEngine.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPluginLoader;

namespace yz {

class PlayerFactory;

class PlayerLoader {
 public:
  // Looks for the plugin in `folders`, in order.
  explicit PlayerLoader(QStringList folders);
  ~PlayerLoader();
  PlayerLoader(const PlayerLoader&) = delete;
  PlayerLoader& operator=(const PlayerLoader&) = delete;

  // Beside the program (the build tree), the install folder relative to the
  // program, then the install folder the build was configured for.
  static QStringList DefaultFolders();
  // The plugin's file name.
  static QString FileName();

  // The factory, loading the plugin on the first call that finds it; null
  // when no folder holds a loadable plugin (Error() says why). The plugin
  // stays loaded for the rest of the program.
  PlayerFactory* Factory();
  const QString& Error() const { return error_; }

 private:
  QStringList folders_;
  std::unique_ptr<QPluginLoader> plugin_;
  PlayerFactory* factory_ = nullptr;
  QString error_;
};

}  // namespace yz
