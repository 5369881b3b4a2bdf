#pragma once
// Base of the 3D colliders, which exist for overlap queries (Physics::overlapSphere,
// Physics::overlapCapsule); they do not collide.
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

  // The shape in world space as a segment swept by a radius (a sphere has p0 == p1).
  virtual void worldCapsule(Vector3& p0, Vector3& p1, float& radius) const = 0;

  void onEnable() override;
  void onDisable() override;

private:
  friend class detail::World3D;
  bool _isTrigger = false;
  Vector3 _center;
  bool _registered = false;
};

}  // namespace engine
