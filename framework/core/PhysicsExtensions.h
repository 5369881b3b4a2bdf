#pragma once
// 3D queries shaped by a collider.
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {
class CapsuleCollider;
class Collider;
}  // namespace engine

class PhysicsExtensions {
public:
  // The colliders overlapping the capsule collider's capsule in world space (its own included
  // when it matches the mask); empty without a collider.
  static std::vector<engine::Collider*> OverlapCapsule(const engine::CapsuleCollider* capsule, uint32_t layerMask,
                                                       engine::QueryTriggerInteraction triggers);
};
