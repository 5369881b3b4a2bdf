#pragma once
// Where the interface finds the level's game camera and goal line: those of the loaded level
// (through the gameplay contract), else the main camera and no goal line.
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
};
