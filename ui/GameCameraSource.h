#pragma once
// Where the interface finds the level's game camera and goal line: those of the loaded level's
// details, else the main camera and no goal line. A lookup installed here (tests, tools) takes
// precedence.
#include <functional>
#include <optional>

#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

class GameCameraSource {
public:
  // The level's game camera, else the main camera, else null.
  static engine::Camera* gameCamera();
  // The world position of the loaded level's goal line, when a level is loaded.
  static std::optional<engine::Vector3> goalLinePosition();

  // Installs (or with empty functions removes) lookups used in place of the level's.
  static void setCameraLookup(std::function<engine::Camera*()> fn);
  static void setGoalLineLookup(std::function<std::optional<engine::Vector3>()> fn);
};
