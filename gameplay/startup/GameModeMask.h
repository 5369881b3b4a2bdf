#pragma once
// The game modes in which something is active.
#include "engine/reflect/Class.h"

class GameModeMask {
  TW_CLASS(GameModeMask, void)
public:
  virtual ~GameModeMask() = default;
  // Active in each mode.
  bool singlePlayer = true;
  bool multiplayerSimultaneous = true;
  bool multiplayerHotSeat = true;
  bool multiplayerChallenge = true;

  // The flag of the current mode; true when no GameMode exists.
  bool isActive() const;
};
