#pragma once
// A box around the collider's centre, turned and scaled with its transform. Queries see it as
// the capsule that bounds it (along its longest side); contacts use the box itself.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  TW_CLASS(BoxCollider, Collider)
public:
  // Edge lengths in local space; a NaN or infinite one is refused with a log line.
  Vector3 size() const { return _size; }
  void setSize(Vector3 s);
  void worldCapsule(Vector3& p0, Vector3& p1, float& radius) const override;
  float signedDistance(Vector3 point, Vector3& outward) const override;

private:
  Vector3 _size = Vector3::one();
};

}  // namespace engine
