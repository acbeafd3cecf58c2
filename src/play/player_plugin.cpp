// The player plugin: makes player windows on Qt WebEngine.
#include <QObject>

#include "play/player.h"
#include "play/player_window.h"

namespace yz {

class PlayerPlugin : public QObject, public PlayerFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID YZ_PLAYER_FACTORY_IID)
  Q_INTERFACES(yz::PlayerFactory)

 public:
  Player* CreatePlayer(bool alwaysOnTop) override { return new PlayerWindow(alwaysOnTop); }
};

}  // namespace yz

#include "player_plugin.moc"
