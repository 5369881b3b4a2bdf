#pragma once
// Plane geometry for building physics shapes: 2D affine maps, shape descriptions in a body's
// frame, convex hulls and the split of any simple polygon into convex pieces that the solver
// accepts (at most 8 vertices, no sliver). No Box2D type appears here.
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

namespace engine::detail {

// x' = a x + c y + tx, y' = b x + d y + ty: columns (a, b) and (c, d).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 fromMatrix(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
  // A rotation by `radians` then a move to `position`.
  static Affine2 rigid(Vector2 position, float radians);
  Vector2 point(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 vector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float determinant() const { return a * d - b * c; }
  float columnLengthX() const;
  float columnLengthY() const;
  // The inverse of a rotation-and-move map (no scale).
  Affine2 inverseRigid() const;
  friend Affine2 operator*(const Affine2& l, const Affine2& r);
  bool nearlyEquals(const Affine2& o, float eps) const;
};

// One solver shape in a body's frame.
struct ShapeDesc {
  enum Kind { Circle, Polygon, Chain } kind = Circle;
  std::vector<Vector2> points;  // polygon (convex, counter-clockwise) or chain vertices
  Vector2 center;               // circle centre
  float radius = 0;             // circle radius, or the polygon's rounding
};

// Smallest distance the solver keeps between vertices, and the smallest area it accepts.
constexpr float kWeldDistance = 0.005f;
constexpr float kMinArea = 1e-5f;

// The convex hull of the points, counter-clockwise, near-duplicates and collinear points
// dropped; empty when the points span no area.
std::vector<Vector2> convexHull(std::vector<Vector2> points);
double signedArea(const std::vector<Vector2>& polygon);
bool isConvex(const std::vector<Vector2>& ccwPolygon);

// Splits a simple polygon (either winding) into convex pieces of at most `maxVertices`
// vertices. A self-crossing outline falls back to its hull and sets `problem`.
std::vector<std::vector<Vector2>> convexPieces(std::vector<Vector2> polygon, int maxVertices, std::string& problem);

// Adds `polygon` to `out` as solver-ready convex pieces; false when nothing usable was left.
bool addPolygonShapes(const std::vector<Vector2>& polygon, float radius, std::vector<ShapeDesc>& out, std::string& problem);
// Adds a circle unless its radius is too small to simulate.
bool addCircleShape(Vector2 center, float radius, std::vector<ShapeDesc>& out, std::string& problem);
// A capsule (segment p0-p1 swept by radius) as two circles and the box between them.
bool addCapsuleShapes(Vector2 p0, Vector2 p1, float radius, std::vector<ShapeDesc>& out, std::string& problem);

}  // namespace engine::detail
