#pragma once
// A circle around the collider's offset. A non-uniform scale uses the larger axis.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  TW_CLASS(CircleCollider2D, Collider2D)
public:
  float radius() const { return _radius; }
  void setRadius(float r);

protected:
  bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out, std::string& problem) const override;

private:
  float _radius = 0.5f;
};

}  // namespace engine
