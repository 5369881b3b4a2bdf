/*
 * Asks the physics world anew at each fixed step which colliders overlap the capsule, so no list
 * of bodies inside has to be kept up to date.
 */
#include "progression/gacha/WindArea.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "framework/core/PhysicsExtensions.h"

using namespace engine;

TW_REGISTER(WindArea) {
  r.field("collider", &WindArea::collider);
  r.field("force", &WindArea::force);
}

void WindArea::fixedUpdate() {
  CapsuleCollider* zone = collider.get();
  if (!zone) return;
  // 1u << 2 is 4; its complement clears that one bit and leaves the other layers in the mask.
  const uint32_t mask = Layers::everything & ~(1u << IGNORED_LAYER);
  for (Collider* c : PhysicsExtensions::OverlapCapsule(zone, mask, QueryTriggerInteraction::UseGlobal))
    if (Rigidbody* body = c->attachedRigidbody()) body->addForce(force, ForceMode::Force);
}
