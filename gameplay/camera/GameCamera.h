#pragma once
// The loaded level's game camera as the gameplay code sees it: the camera of the level details
// and the facts about its view that the pet, the ropes and the backgrounds ask for.
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

class GameCamera {
public:
  // The level's game camera (LevelDetailsBase::i()->gameCamera), or null without a level or camera.
  static engine::Camera* get();
  static bool exists() { return get() != nullptr; }
  // The world height of the bottom and top edges of the camera's view at the depth of z = 0;
  // 0 without a camera.
  static float viewBottomY();
  static float viewTopY();
  // The point's height on the screen as a fraction of the screen height (0 bottom, 1 top);
  // 0 without a camera.
  static float screenFraction(engine::Vector3 world);
};
