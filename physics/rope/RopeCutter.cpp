/*
 * Passes a trigger contact on to the touched rope segment as a cut at the cutter's position,
 * provided the other object's layer is in the mask.
 */
#include "physics/rope/RopeCutter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/RopeSegment.h"

using namespace engine;

TW_REGISTER(RopeCutter) {
  r.field("cuttableLayersMask", &RopeCutter::cuttableLayersMask);
  r.field("velocityMultiplier", &RopeCutter::velocityMultiplier);
}

void RopeCutter::onTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  // Layer 3 tests bit 8; a mask of 0 cuts nothing.
  if ((cuttableLayersMask & (1u << other->gameObject()->layer())) == 0) return;
  RopeSegment* seg = other->getComponent<RopeSegment>();
  if (!seg) return;
  Vector2 velocity = Vector2::zero();
  // Without a body the cut still happens, with no push.
  if (auto* rb = getComponent<Rigidbody2D>()) velocity = rb->velocity() * velocityMultiplier;
  seg->Cut(transform()->position(), velocity);
}
