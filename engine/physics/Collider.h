#pragma once
// Base of the 3D colliders: shapes for overlap queries (Physics::overlapSphere,
// Physics::overlapCapsule) and, when not triggers, walls for the spheres of 3D bodies, which
// the physics step keeps out of them and out of each other.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;
namespace detail {
class World3D;
}

class Collider : public Behaviour {
  TW_CLASS(Collider, Behaviour)
public:
  ~Collider() override;

  // Triggers are left out of queries that ignore triggers.
  bool isTrigger() const { return _isTrigger; }
  void setIsTrigger(bool on) { _isTrigger = on; }
  // Centre of the shape in the transform's local space.
  Vector3 center() const { return _center; }
  void setCenter(Vector3 c) { _center = c; }
  // The body on this object or the nearest ancestor.
  Rigidbody* attachedRigidbody() const;

  // Share of the speed into a contact kept as rebound, 0..1 (the larger of the two touching
  // colliders' counts); out-of-range values are clamped, NaN reads as 0.
  float bounciness() const { return _bounciness; }
  void setBounciness(float b);

  // The shape in world space as a segment swept by a radius (a sphere has p0 == p1).
  virtual void worldCapsule(Vector3& p0, Vector3& p1, float& radius) const = 0;
  // Distance from a world point to the surface, negative inside, and the unit direction that
  // leads out (away from the surface) at the nearest surface point.
  virtual float signedDistance(Vector3 point, Vector3& outward) const;

  void onEnable() override;
  void onDisable() override;

private:
  friend class detail::World3D;
  bool _isTrigger = false;
  float _bounciness = 0.0f;
  Vector3 _center;
  bool _registered = false;
};

}  // namespace engine
