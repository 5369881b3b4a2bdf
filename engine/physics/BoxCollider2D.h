#pragma once
// A rectangle centred on the collider's offset, optionally rounded by an edge radius.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  TW_CLASS(BoxCollider2D, Collider2D)
public:
  // Width and height in local units.
  Vector2 size() const { return _size; }
  void setSize(Vector2 s);
  // Rounds the corners and grows the box by this much on every side.
  float edgeRadius() const { return _edgeRadius; }
  void setEdgeRadius(float r);

protected:
  bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out, std::string& problem) const override;

private:
  Vector2 _size = Vector2::one();
  float _edgeRadius = 0.0f;
};

}  // namespace engine
