#pragma once
// The base of a game's runner: a participant that takes no part by default (every step does
// nothing, it is always ready to exit and allows a continue).
#include "framework/core/SingletonGameplayComponent.h"

class GameplayRunnerBase : public GameplayComponent {
  TW_CLASS(GameplayRunnerBase, GameplayComponent)
public:
  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
