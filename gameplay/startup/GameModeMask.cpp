/*
 * Turns the current game mode into a yes or no through one flag per mode. The mode is read afresh
 * at each call, so a change counts from the next question on.
 */
#include "gameplay/startup/GameModeMask.h"

#include "engine/reflect/Registry.h"
#include "gameplay/startup/GameMode.h"

TW_REGISTER(GameModeMask) {
  r.field("singlePlayer", &GameModeMask::singlePlayer);
  r.field("multiplayerSimultaneous", &GameModeMask::multiplayerSimultaneous);
  r.field("multiplayerHotSeat", &GameModeMask::multiplayerHotSeat);
  r.field("multiplayerChallenge", &GameModeMask::multiplayerChallenge);
}

bool GameModeMask::isActive() const {
  GameMode* gm = GameMode::i();
  if (!gm) return true;
  switch (gm->mode) {
    case GameMode::Mode::SinglePlayer: return singlePlayer;
    case GameMode::Mode::Multiplayer_Simultaneous: return multiplayerSimultaneous;
    case GameMode::Mode::Multiplayer_HotSeat: return multiplayerHotSeat;
    case GameMode::Mode::Multiplayer_Challenge: return multiplayerChallenge;
  }
  // Reached only when mode holds a number outside the four cases, such as 7; that counts as
  // active.
  return true;
}
