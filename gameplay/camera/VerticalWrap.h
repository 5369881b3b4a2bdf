#pragma once
// Keeps a repeating strip (ground, screen edge) around the game camera: a strip of height h
// more than h/2 below the camera moves up by h, more than h/2 above moves down by h, at most
// one step per call.
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class VerticalWrap {
public:
  // True when the strip moved.
  static bool wrap(engine::Transform* strip, float height, const engine::Camera* camera);
  // The world height of the sprite drawn on the object (0 without one).
  static float spriteHeight(const engine::Transform* strip);
};
