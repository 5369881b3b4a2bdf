#pragma once
// A 2D explosion: every collider in a circle whose object has a 2D body is pushed away from the
// centre, falling off linearly to nothing at the radius.
#include <cstdint>

#include "engine/math/Vector2.h"

class Physics2DExt {
public:
  // A body with several colliders in the circle is pushed once per collider.
  static void ExplosionForce(engine::Vector2 center, float radius, uint32_t layerMask, float force);
};
