/*
 * Asks the installed level contract afresh on each call and keeps no pointer, so the answer
 * follows level changes; a missing contract, camera or goal line leads to the fallback.
 */
#include "ui/GameCameraSource.h"

#include "contracts/Levels.h"
#include "contracts/Installed.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using namespace engine;

Camera* GameCameraSource::gameCamera() {
  if (contracts::Levels* level = contracts::get<contracts::Levels>())
    if (Camera* c = level->levelCamera()) return c;
  return Camera::main();
}

std::optional<Vector3> GameCameraSource::goalLinePosition() {
  if (contracts::Levels* level = contracts::get<contracts::Levels>())
    if (Transform* goal = level->goalLine()) return goal->position();
  return std::nullopt;
}
