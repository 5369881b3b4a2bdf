#pragma once
// Puts the active level's title into the HUD when a run starts: the template filled like a
// LevelInfoDisplay's ("title", "description", "index"), written into a HUD text, and a HUD
// display shown. Without an active level nothing happens.
#include <string>

#include "contracts/RunBehaviours.h"

class LevelInfoToHudGameplayComponent : public GameplayComponent {
  TW_CLASS(LevelInfoToHudGameplayComponent, GameplayComponent)
public:
  std::string hudDisplayName = "LevelInfo";  // the HUD display shown
  std::string hudTextName = "LevelInfoText";  // the HUD text written
  std::string infoTemplate;                   // placeholders as in LevelInfoDisplay

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
