/*
 * Queries the circle for colliders on the masked layers and passes each one's body to
 * Rigidbody2DExtensions, which applies the push.
 */
#include "framework/core/Physics2DExt.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/core/Rigidbody2DExtensions.h"

using namespace engine;

void Physics2DExt::ExplosionForce(Vector2 center, float radius, uint32_t layerMask, float force) {
  for (Collider2D* c : Physics2D::overlapCircleAll(center, radius, layerMask)) {
    // Colliders without a body on their own object are skipped.
    if (auto* body = c->gameObject()->getComponent<Rigidbody2D>())
      Rigidbody2DExtensions::AddExplosionForce(body, force, Vector3(center.x, center.y, 0), radius);
  }
}
