#pragma once
// Where a camera sees a world point on a canvas: relative to the canvas centre, in canvas units.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class CanvasExtensions {
public:
  // With the main camera when none is given; zero (logged) without a canvas or a camera.
  static engine::Vector2 WorldToCanvas(const engine::Canvas* canvas, engine::Vector3 worldPosition,
                                       const engine::Camera* camera = nullptr);
};
