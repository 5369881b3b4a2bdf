#pragma once
// Pointer presses on colliders, for dragging objects about. Implement it on a component of the
// collider's object; Physics2D::dispatchPointer calls it. Down goes to the topmost collider
// under the point; drag and up go to the object that got the down.
#include "engine/math/Vector2.h"

namespace engine {

enum class PointerPhase { Down, Drag, Up };

class ColliderPointerHandler {
public:
  virtual ~ColliderPointerHandler() = default;
  virtual void onColliderPointerDown(const Vector2& worldPoint) {}
  virtual void onColliderPointerDrag(const Vector2& worldPoint) {}
  virtual void onColliderPointerUp(const Vector2& worldPoint) {}
};

}  // namespace engine
