#pragma once
// Conversions between screen pixels and UI rectangles, through the canvas each rectangle is on.
#include <optional>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
  // The world point of the rectangle's tree in screen pixels.
  static Vector2 worldToScreenPoint(const RectTransform* rt, Vector3 world);
  // The screen point in the rectangle's local space (its pivot at the origin); nullopt when
  // the rectangle's plane is seen edge-on.
  static std::optional<Vector2> screenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint);
  // Whether the screen point falls inside the rectangle (edges included).
  static bool rectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint);
  // The same seen through a camera (null: an overlay, where world units are pixels).
  static bool rectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint, const Camera* camera);
};

}  // namespace engine
