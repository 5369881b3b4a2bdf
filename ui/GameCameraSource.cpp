#include "ui/GameCameraSource.h"

#include "contracts/Gameplay.h"
#include "contracts/Installed.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using namespace engine;

Camera* GameCameraSource::gameCamera() {
  if (contracts::Gameplay* gameplay = contracts::get<contracts::Gameplay>())
    if (Camera* c = gameplay->levelCamera()) return c;
  return Camera::main();
}

std::optional<Vector3> GameCameraSource::goalLinePosition() {
  if (contracts::Gameplay* gameplay = contracts::get<contracts::Gameplay>())
    if (Transform* goal = gameplay->goalLine()) return goal->position();
  return std::nullopt;
}
