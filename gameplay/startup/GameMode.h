#pragma once
// The game-mode switch: single player or one of the multiplayer forms. Scene controls set it.
#include <cstdint>

#include "framework/core/Singleton.h"

class GameMode : public SingletonBehaviour<GameMode> {
  TW_CLASS(GameMode, engine::Behaviour)
public:
  enum class Mode : int32_t {
    SinglePlayer = 0,
    Multiplayer_Simultaneous = 1,
    Multiplayer_HotSeat = 2,
    Multiplayer_Challenge = 3
  };

  // The current mode.
  Mode mode = Mode::SinglePlayer;
  // Players are on other devices.
  bool networked = false;
  // Players taking part.
  int playerAmount = 1;

  // Keeps playerAmount.
  void setAsSinglePlayer(bool networked);
  void setAsSimultaneousMultiPlayer(int playerAmount, bool networked);
  void setAsHotSeatMultiPlayer(int playerAmount, bool networked);
  void setAsMultiPlayerChallenge(int playerAmount, bool networked);
};
