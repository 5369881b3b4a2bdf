#pragma once
// Stands for the gameplay flow where a test has a camera or goal line but no level: answers
// them, and "no run, no level" for the rest.
#include "contracts/Gameplay.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class LevelStandIn : public contracts::Gameplay {
public:
  engine::Ref<engine::Camera> camera;      // the level's game camera (none: no level camera)
  engine::Ref<engine::Transform> goal;     // the level's goal line (none: no goal line)

  bool inGame() const override { return false; }
  const JSONParamizer* gameplayResults() const override { return nullptr; }
  bool runFailed() const override { return false; }
  void requestAutoContinue() override {}
  void shieldOnNextGameplayStart() override {}
  void showHudDisplay(std::string_view) override {}
  engine::Camera* levelCamera() const override { return camera.get(); }
  engine::Transform* goalLine() const override { return goal.get(); }
  const JSONParamizerStatic* activeLevelData() const override { return nullptr; }
  std::optional<int> totalStars() const override { return std::nullopt; }
  void passAllLevels(bool) override {}
  bool addStarToFirstUnfinishedLevel() override { return false; }
  engine::Behaviour* primaryCurrency(bool) const override { return nullptr; }
  contracts::PlayStatistics* playStatistics() override { return nullptr; }
};
