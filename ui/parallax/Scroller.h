#pragma once
// Moves its children at a constant velocity in each physics step and wraps them around
// inside the rectangle minPos..maxPos. Children with a 2D body move through the physics
// engine (world position), the others by their local position. Children are collected once.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Rigidbody2D.h"

class Scroller : public engine::Behaviour {
  TW_CLASS(Scroller, engine::Behaviour)
public:
  void awake() override;
  void fixedUpdate() override;
  // Moves everything by velocity × dt (fixedUpdate passes the physics step).
  void step(float dt);
  // The position wrapped once per axis into the rectangle.
  engine::Vector2 WarpPosition(engine::Vector2 p) const;

  engine::Vector2 velocity;                                 // units per second
  engine::Vector2 minPos;                                   // lower-left of the wrap rectangle
  engine::Vector2 maxPos;                                   // upper-right of the wrap rectangle
  std::vector<engine::Ref<engine::Rigidbody2D>> dynamicTargets;  // children moved by their bodies
  std::vector<engine::Ref<engine::Transform>> staticTargets;     // children moved by their transforms
};
