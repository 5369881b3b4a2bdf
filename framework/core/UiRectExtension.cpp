/*
 * Finds the centre of a UI rectangle by averaging its world corners, so position, rotation and
 * pivot are already accounted for; null gives the zero vector.
 */
#include "framework/core/UiRectExtension.h"

#include "engine/ui/RectTransform.h"
#include "framework/core/MathExt.h"

using namespace engine;

Vector3 UiRectExtension::getWorldCenter(const RectTransform* rect) {
  if (!rect) return Vector3::zero();
  Vector3 corners[4];
  rect->getWorldCorners(corners);
  return MathExt::averageFrom(std::vector<Vector3>(corners, corners + 4));
}
