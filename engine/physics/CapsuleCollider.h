#pragma once
// A capsule along one local axis (0 x, 1 y, 2 z) with hemispherical ends; `height` includes
// the ends. In world space the radius scales with the larger of the two other axes' scale and
// the height with the axis' own; a capsule shorter than its diameter is a sphere, and any other
// direction value makes an empty shape at the centre.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  TW_CLASS(CapsuleCollider, Collider)
public:
  float radius() const { return _radius; }
  void setRadius(float r) { _radius = r; }
  float height() const { return _height; }
  void setHeight(float h) { _height = h; }
  int direction() const { return _direction; }
  void setDirection(int d) { _direction = d; }
  void worldCapsule(Vector3& p0, Vector3& p1, float& radius) const override;

private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
