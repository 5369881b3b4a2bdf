#include "ui/GameCameraSource.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "contracts/Gameplay.h"
#include "contracts/Installed.h"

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
  if (contracts::Gameplay* gameplay = contracts::get<contracts::Gameplay>())
    if (Camera* c = gameplay->levelCamera()) return c;
  return Camera::main();
}

std::optional<Vector3> GameCameraSource::goalLinePosition() {
  if (auto& fn = goalLookup()) return fn();
  if (contracts::Gameplay* gameplay = contracts::get<contracts::Gameplay>())
    if (Transform* goal = gameplay->goalLine()) return goal->position();
  return std::nullopt;
}

void GameCameraSource::setCameraLookup(std::function<Camera*()> fn) { cameraLookup() = std::move(fn); }

void GameCameraSource::setGoalLineLookup(std::function<std::optional<Vector3>()> fn) { goalLookup() = std::move(fn); }
