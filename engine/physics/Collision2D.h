#pragma once
// What a contact callback receives. Seen from the receiving side: `otherCollider` is its own
// collider, `collider` the one it touched. Normals point from the touched collider toward the
// own one; relativeVelocity is the touched body's velocity minus the own body's, taken before
// the step's solve (static geometry counts as still). An exit carries no contact points.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
  Vector2 point;            // world position
  Vector2 normal;           // unit, from the touched collider toward the own one
  float separation = 0.0f;  // negative while overlapping
};

class Collision2D {
public:
  Ref<Collider2D> collider;        // the collider touched
  Ref<Collider2D> otherCollider;   // the receiver's own collider
  Ref<Rigidbody2D> rigidbody;      // the touched collider's body (none for static geometry)
  Ref<Rigidbody2D> otherRigidbody; // the own collider's body
  std::vector<ContactPoint2D> contacts;
  int contactCount = 0;
  Vector2 relativeVelocity;

  // The touched collider's object and transform.
  GameObject* gameObject() const;
  Transform* transform() const;
  // Contact i, or a zero point when out of range.
  ContactPoint2D getContact(int i) const;
};

}  // namespace engine
