#pragma once
// Geometry of UI rectangles.
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
}

class UiRectExtension {
public:
  // The mean of the rectangle's four world corners.
  static engine::Vector3 getWorldCenter(const engine::RectTransform* rect);
};
