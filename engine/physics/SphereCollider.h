#pragma once
// A sphere around the collider's centre; the radius scales with the largest axis of the
// transform's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  TW_CLASS(SphereCollider, Collider)
public:
  float radius() const { return _radius; }
  void setRadius(float r) { _radius = r; }
  void worldCapsule(Vector3& p0, Vector3& p1, float& radius) const override;

private:
  float _radius = 0.5f;
};

}  // namespace engine
