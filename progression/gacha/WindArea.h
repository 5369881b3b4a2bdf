#pragma once
// A 3D force zone: each physics step while enabled, every 3D body with a collider in the
// capsule (all layers but layer 2) is pushed by the force, as a continuous force.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"

class WindArea : public engine::Behaviour {
  TW_CLASS(WindArea, engine::Behaviour)
public:
  // Layer 2 is left out: the zone's own and other ignored colliders sit there.
  static constexpr int IGNORED_LAYER = 2;

  // Marks the zone.
  engine::Ref<engine::CapsuleCollider> collider;
  engine::Vector3 force;

  void fixedUpdate() override;
};
