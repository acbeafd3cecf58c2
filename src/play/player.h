// What the window program knows of the player: an interface that the player
// plugin implements, so the program itself never links the web engine and
// loads it only at the first play.
#pragma once

#include <QtPlugin>

class QString;
class QWidget;

namespace yz {

// One open player window.
class Player {
 public:
  virtual ~Player() = default;
  // The top-level window; it deletes itself (and this player) when closed.
  virtual QWidget* Window() = 0;
  // Loads `address` (http or https only; anything else leaves the view blank).
  virtual void Navigate(const QString& address) = 0;
  virtual void SetCaption(const QString& caption) = 0;
  // Into or out of full screen; leaving it also takes the page out of a full
  // screen of its own.
  virtual void SetFullScreen(bool on) = 0;
};

// The plugin's root object.
class PlayerFactory {
 public:
  virtual ~PlayerFactory() = default;
  // A new player window, not yet shown; `alwaysOnTop` is read only here.
  virtual Player* CreatePlayer(bool alwaysOnTop) = 0;
};

}  // namespace yz

#define YZ_PLAYER_FACTORY_IID "yingzhou.PlayerFactory/1"
Q_DECLARE_INTERFACE(yz::PlayerFactory, YZ_PLAYER_FACTORY_IID)
