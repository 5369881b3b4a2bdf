#pragma once
// A closed outline of any number of points, either winding. Convex outlines of up to eight
// points are one solver shape; others are split into convex pieces (concave ones by ear
// clipping and merging). An outline that crosses itself uses its convex hull, with a warning.
#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
  TW_CLASS(PolygonCollider2D, Collider2D)
public:
  PolygonCollider2D();
  // The outline in local units (offset added).
  const std::vector<Vector2>& points() const { return _points; }
  void setPoints(std::vector<Vector2> points);

protected:
  bool buildShapes(const detail::Affine2& toTarget, std::vector<detail::ShapeDesc>& out, std::string& problem) const override;

private:
  std::vector<Vector2> _points;
};

}  // namespace engine
