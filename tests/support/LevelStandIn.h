#pragma once
// Stands for the loaded level where a test has a camera or goal line but no level: answers
// them, and "no level" for the rest.
#include "contracts/Levels.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class LevelStandIn : public contracts::Levels {
public:
  engine::Ref<engine::Camera> camera;      // the level's game camera (none: no level camera)
  engine::Ref<engine::Transform> goal;     // the level's goal line (none: no goal line)

  engine::Camera* levelCamera() const override { return camera.get(); }
  engine::Transform* goalLine() const override { return goal.get(); }
  const JSONParamizerStatic* activeLevelData() const override { return nullptr; }
  std::optional<int> totalStars() const override { return std::nullopt; }
  bool itemLevelPassed(std::string_view) const override { return false; }
};
