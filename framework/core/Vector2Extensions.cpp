/*
 * Rotates a 2D vector with the standard rotation matrix: (1, 0) turned by 90 degrees gives about
 * (0, 1).
 */
#include "framework/core/Vector2Extensions.h"

#include <cmath>

using namespace engine;

Vector2 Vector2Extensions::Rotate(Vector2 v, float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
