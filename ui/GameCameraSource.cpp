#include "ui/GameCameraSource.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/levels/LevelDetails.h"

using namespace engine;

namespace {
std::function<Camera*()>& cameraLookup() {
  static std::function<Camera*()> fn;
  return fn;
}
std::function<std::optional<Vector3>()>& goalLookup() {
  static std::function<std::optional<Vector3>()> fn;
  return fn;
}
}  // namespace

Camera* GameCameraSource::gameCamera() {
  if (auto& fn = cameraLookup())
    if (Camera* c = fn()) return c;
  if (LevelDetailsBase* level = LevelDetailsBase::i())
    if (Camera* c = level->gameCamera.get()) return c;
  return Camera::main();
}

std::optional<Vector3> GameCameraSource::goalLinePosition() {
  if (auto& fn = goalLookup()) return fn();
  if (LevelDetails* level = LevelDetails::i())
    if (Transform* goal = level->getGoalLineTransform()) return goal->position();
  return std::nullopt;
}

void GameCameraSource::setCameraLookup(std::function<Camera*()> fn) { cameraLookup() = std::move(fn); }

void GameCameraSource::setGoalLineLookup(std::function<std::optional<Vector3>()> fn) { goalLookup() = std::move(fn); }
