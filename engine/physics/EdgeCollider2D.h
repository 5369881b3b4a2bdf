#pragma once
// An open line of connected segments (one-sided shapes collide on both faces). Points closer
// together than the solver's tolerance are merged.
#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
  TW_CLASS(EdgeCollider2D, Collider2D)
public:
  EdgeCollider2D();
  // The line's points in local units (offset added); at least two.
  const std::vector<Vector2>& points() const { return _points; }
  void setPoints(std::vector<Vector2> points);

protected:
  bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out, std::string& problem) const override;

private:
  std::vector<Vector2> _points;
};

}  // namespace engine
