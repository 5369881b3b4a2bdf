#pragma once
// The gameplay flow's side of its contract: the run, the loaded level and the play statistics,
// answered by the game manager, runner, HUD, level manager and level details of the scene.
#include "contracts/Gameplay.h"

class GameplayContract : public contracts::Gameplay {
public:
  bool inGame() const override;
  const JSONParamizer* gameplayResults() const override;
  bool runFailed() const override;
  void requestAutoContinue() override;
  void shieldOnNextGameplayStart() override;
  void showHudDisplay(std::string_view name) override;
  void slowDown(float timeSpeed, float seconds) override;
  engine::Camera* levelCamera() const override;
  engine::Transform* goalLine() const override;
  const JSONParamizerStatic* activeLevelData() const override;
  std::optional<int> totalStars() const override;
  void passAllLevels(bool onlyDefaultGroup) override;
  bool addStarToFirstUnfinishedLevel() override;
  engine::Behaviour* primaryCurrency(bool hard) const override;
  contracts::PlayStatistics* playStatistics() override;
};
