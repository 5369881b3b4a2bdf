#pragma once
// A stadium: a box of the given size whose two ends along `direction` are half circles.
// A capsule shorter than it is wide is a circle.
#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
  TW_CLASS(CapsuleCollider2D, Collider2D)
public:
  Vector2 size() const { return _size; }
  void setSize(Vector2 s);
  CapsuleDirection2D direction() const { return _direction; }
  void setDirection(CapsuleDirection2D d);

protected:
  bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out, std::string& problem) const override;

private:
  Vector2 _size = Vector2(0.5f, 1.0f);
  CapsuleDirection2D _direction = CapsuleDirection2D::Vertical;
};

}  // namespace engine
