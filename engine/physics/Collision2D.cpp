/*
 * Reaches the touched object through the collider reference, giving null when that no longer
 * resolves, and hands out contact points by a range-checked index.
 */
#include "engine/physics/Collision2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace engine {

GameObject* Collision2D::gameObject() const {
  Collider2D* c = collider.get();
  return c ? c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
  Collider2D* c = collider.get();
  return c ? c->transform() : nullptr;
}

ContactPoint2D Collision2D::getContact(int i) const {
  return i >= 0 && i < int(contacts.size()) ? contacts[size_t(i)] : ContactPoint2D{};
}

}  // namespace engine
