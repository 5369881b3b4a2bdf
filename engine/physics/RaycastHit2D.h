#pragma once
// One ray-cast result. Tests as false when nothing was hit. The pointers stay valid until the
// end of the frame.
#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;    // what was hit
  Rigidbody2D* rigidbody = nullptr;  // its body, null for static geometry
  Vector2 point;                     // world point of the hit
  Vector2 normal;                    // surface normal there
  float distance = 0.0f;             // from the ray's origin
  float fraction = 0.0f;             // distance over the cast length

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
