/*
 * Pushes bodies that touch a trigger area. The three trigger callbacks check their own switch and
 * lead to push(), which finds the body through bodyOf(), filters it by layer, direction and mass,
 * and then adds one force.
 */
#include "physics/forces/TriggerForce2D.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SceneObjectExtension.h"

using namespace engine;

TW_REGISTER(TriggerForce2D) {
  r.field("upliftDirection", &TriggerForce2D::upliftDirection);
  r.field("applyOnEnter", &TriggerForce2D::applyOnEnter);
  r.field("applyOnStay", &TriggerForce2D::applyOnStay);
  r.field("applyOnExit", &TriggerForce2D::applyOnExit);
  r.field("layerMask", &TriggerForce2D::layerMask);
  r.field("minMass", &TriggerForce2D::minMass);
  r.field("applyOnlyToPositiveDirection", &TriggerForce2D::applyOnlyToPositiveDirection);
  r.field("amount", &TriggerForce2D::amount);
  r.field("randomAmount", &TriggerForce2D::randomAmount);
  r.field("randomDirectionAmount", &TriggerForce2D::randomDirectionAmount);
  r.field("randomDirection", &TriggerForce2D::randomDirection);
}

void TriggerForce2D::onTriggerEnter2D(Collider2D* other) {
  if (applyOnEnter) push(other);
}
void TriggerForce2D::onTriggerStay2D(Collider2D* other) {
  if (applyOnStay) push(other);
}
void TriggerForce2D::onTriggerExit2D(Collider2D* other) {
  if (applyOnExit) push(other);
}

// The cache spares a component lookup on repeated contacts. An entry whose body is gone falls
// through to a fresh lookup, and colliders without a body are not cached.
Rigidbody2D* TriggerForce2D::bodyOf(Collider2D* other) {
  if (auto it = refCache.find(other); it != refCache.end())
    if (Rigidbody2D* b = it->second.get()) return b;
  Rigidbody2D* body = other->gameObject()->getComponent<Rigidbody2D>();
  if (!body) return nullptr;
  if (int(refCache.size()) > MAX_CACHE_SIZE) refCache.clear();
  refCache[other] = Ref<Rigidbody2D>(body);
  return body;
}

void TriggerForce2D::push(Collider2D* other) {
  if (!other) return;
  Rigidbody2D* body = bodyOf(other);
  if (!body || !SceneObjectExtension::IsInLayerMask(body->gameObject(), layerMask)) return;
  Transform* dir = upliftDirection ? upliftDirection.get() : transform();
  Vector3 up3 = dir->up();
  Vector2 up(up3.x, up3.y);
  // A body at rest gives a dot product of 0 and is still pushed.
  if (applyOnlyToPositiveDirection && Vector2::dot(body->velocity(), up) < 0) return;
  if (minMass > 0 && body->mass() < minMass) return;
  // At 0.25 the up vector keeps 0.75 of its length, and the random vector is added at its own
  // length.
  Vector2 d = up * (1 - randomDirectionAmount);
  if (randomDirectionAmount > 0) {
    Vector3 r = randomDirection.value();
    d = d + Vector2(r.x, r.y);
  }
  // With amount 5 and no random part, mass 2 gets force 10, an acceleration of 5.
  body->addForce(d * (body->mass() * (amount + randomAmount.value())));
}
