#pragma once
// Shows its object only while a run is going on.
#include "framework/core/SingletonGameplayComponent.h"

class ActivateWhileInGameplay : public GameplayComponent {
  TW_CLASS(ActivateWhileInGameplay, GameplayComponent)
public:
  void start() override;
  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override;
  void gameplayCancelled() override;
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
