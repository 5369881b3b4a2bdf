/*
 * Stores the chosen mode for others to read. Each setter replaces mode and networked together, and
 * the multiplayer ones also store the player count as given.
 */
#include "gameplay/startup/GameMode.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(GameMode) {
  r.field("mode", &GameMode::mode);
  r.field("networked", &GameMode::networked);
  r.field("playerAmount", &GameMode::playerAmount);
  r.method("setAsSinglePlayer", &GameMode::setAsSinglePlayer);
}

// After a hot-seat game for 3, playerAmount still reads 3 here, so readers must look at mode
// first.
void GameMode::setAsSinglePlayer(bool net) {
  mode = Mode::SinglePlayer;
  networked = net;
}

void GameMode::setAsSimultaneousMultiPlayer(int amount, bool net) {
  mode = Mode::Multiplayer_Simultaneous;
  playerAmount = amount;
  networked = net;
}

void GameMode::setAsHotSeatMultiPlayer(int amount, bool net) {
  mode = Mode::Multiplayer_HotSeat;
  playerAmount = amount;
  networked = net;
}

void GameMode::setAsMultiPlayerChallenge(int amount, bool net) {
  mode = Mode::Multiplayer_Challenge;
  playerAmount = amount;
  networked = net;
}
