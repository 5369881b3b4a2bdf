/*
 * Turns outlines, circles and capsules into shape descriptions that a physics solver can take.
 * addPolygonShapes drives most of it: convexPieces cleans the outline, makes it counter-clockwise,
 * and either fans it out when it is convex or cuts it into triangles and merges those back into
 * larger convex pieces; each piece then passes through convexHull as a last check. An outline that
 * crosses itself is replaced by its hull. The functions keep no state: results are appended to the
 * caller's vector and the reason for a failure goes into the caller's string.
 */
#include "engine/physics/detail/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

// The columns are the turned x axis (cs, sn) and y axis (-sn, cs), so a positive angle turns
// counter-clockwise.
Affine2 Affine2::rigid(Vector2 position, float radians) {
  float cs = std::cos(radians), sn = std::sin(radians);
  return {cs, sn, -sn, cs, position.x, position.y};
}

// Length of the x axis after mapping, which is the scale along x even when the map also rotates.
float Affine2::columnLengthX() const { return std::sqrt(a * a + b * b); }
float Affine2::columnLengthY() const { return std::sqrt(c * c + d * d); }

// Holds only for maps without scale or shear, where the transpose of the 2x2 part is its inverse.
// The move is turned back before it is negated, because it was applied after the rotation.
Affine2 Affine2::inverseRigid() const {
  // The transpose of the rotation, then the move undone.
  Affine2 r{a, c, b, d, 0, 0};
  Vector2 t = r.vector({tx, ty});
  r.tx = -t.x;
  r.ty = -t.y;
  return r;
}

// The product applies r first, then l. The columns of r are directions and go through vector(),
// while its move is a position and goes through point(), which also adds the move of l.
Affine2 operator*(const Affine2& l, const Affine2& r) {
  Vector2 col0 = l.vector({r.a, r.b});
  Vector2 col1 = l.vector({r.c, r.d});
  Vector2 t = l.point({r.tx, r.ty});
  return {col0.x, col0.y, col1.x, col1.y, t.x, t.y};
}

// One absolute tolerance serves both the axes and the move. A NaN in either map makes the result
// false.
bool Affine2::nearlyEquals(const Affine2& o, float eps) const {
  return std::abs(a - o.a) <= eps && std::abs(b - o.b) <= eps && std::abs(c - o.c) <= eps && std::abs(d - o.d) <= eps &&
         std::abs(tx - o.tx) <= eps && std::abs(ty - o.ty) <= eps;
}

namespace {

// Twice the signed area of triangle o, a, b: positive when the path turns left at a. Worked in
// double, since the difference of two float products would lose the small values the callers
// compare with zero.
double cross(Vector2 o, Vector2 a, Vector2 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Drops consecutive points closer than the weld distance (the ring closes on itself) and
// points that lie on the line through their neighbours.
std::vector<Vector2> cleanRing(std::vector<Vector2> pts) {
  // The result may have fewer than three points, which callers must check.
  std::vector<Vector2> out;
  for (Vector2 p : pts) {
    if (!finite(p)) continue;
    if (!out.empty() && Vector2::distance(out.back(), p) < kWeldDistance) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && Vector2::distance(out.front(), out.back()) < kWeldDistance) out.pop_back();
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    // One point is removed per pass and the scan starts over, because the removal gives its
    // neighbours a new chord. In (0,0), (1,0), (2,0), (2,2) the point (1,0) is at distance 0 from
    // its chord and goes. Testing the chord length first also drops spikes and avoids a division
    // by zero.
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      Vector2 prev = out[(i + out.size() - 1) % out.size()], next = out[(i + 1) % out.size()];
      double len = Vector2::distance(prev, next);
      // Distance of the point from the chord through its neighbours.
      if (len < kWeldDistance || std::abs(cross(prev, next, out[i])) / len < kWeldDistance * 0.1) {
        out.erase(out.begin() + long(i));
        changed = true;
        break;
      }
    }
  }
  return out;
}

// Whether two edges of the ring that share no vertex cross.
bool selfIntersects(const std::vector<Vector2>& ring) {
  // Two edges cross when each has its endpoints strictly on opposite sides of the other, so mere
  // touching does not count. For (0,0), (1,1), (1,0), (0,1) edges 0 and 2 give the signs -1, +1
  // and +1, -1: a crossing.
  size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = ring[i], b = ring[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      if ((j + 1) % n == i) continue;  // adjacent through the wrap
      Vector2 c = ring[j], d = ring[(j + 1) % n];
      double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    }
  }
  return false;
}

// Needs a counter-clockwise triangle; points on its border count as inside.
bool pointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; false when no ear is found (a
// self-crossing or degenerate outline).
bool triangulate(const std::vector<Vector2>& poly, std::vector<std::vector<int>>& triangles) {
  // Works on indices into poly, so the triangles can later be merged by shared vertex. Needs at
  // least three vertices; n of them give n - 2 triangles. After a false return the list may hold a
  // partial result.
  std::vector<int> idx(poly.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
  while (idx.size() > 3) {
    bool found = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
      Vector2 a = poly[size_t(ip)], b = poly[size_t(ic)], c = poly[size_t(in)];
      if (cross(a, b, c) <= 1e-12) continue;  // reflex or flat corner
      bool empty = true;
      for (int j : idx) {
        if (j == ip || j == ic || j == in) continue;
        Vector2 p = poly[size_t(j)];
        // Another vertex at the same place as a corner must not block the ear.
        if (p == a || p == b || p == c) continue;
        if (pointInTriangle(p, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      triangles.push_back({ip, ic, in});
      idx.erase(idx.begin() + long(i));
      found = true;
      break;
    }
    if (!found) return false;
  }
  triangles.push_back({idx[0], idx[1], idx[2]});
  return true;
}

bool convexIndices(const std::vector<Vector2>& poly, const std::vector<int>& ring) {
  for (size_t i = 0; i < ring.size(); ++i) {
    Vector2 a = poly[size_t(ring[i])], b = poly[size_t(ring[(i + 1) % ring.size()])], c = poly[size_t(ring[(i + 2) % ring.size()])];
    if (cross(a, b, c) < -1e-12) return false;
  }
  return true;
}

// Merges neighbouring pieces while the union stays convex and small enough (Hertel-Mehlhorn).
void mergePieces(const std::vector<Vector2>& poly, std::vector<std::vector<int>>& pieces, int maxVertices) {
  // Starts over after each merge, since the erase invalidates the references and the larger piece
  // may now fit others. The union has p + q - 2 vertices, as the two ends of the shared edge count
  // once.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        auto& p = pieces[i];
        auto& q = pieces[j];
        if (int(p.size() + q.size()) - 2 > maxVertices) continue;
        for (size_t k = 0; k < p.size() && !merged; ++k) {
          int u = p[k], v = p[(k + 1) % p.size()];
          for (size_t m = 0; m < q.size(); ++m) {
            // Both pieces run counter-clockwise, so an edge u to v in one appears as v to u in the
            // other. Pieces {0,1,2} and {0,2,3} share 2-0 and become {0,1,2,3}.
            if (q[m] != v || q[(m + 1) % q.size()] != u) continue;
            // p rotated to run v .. u, then q's vertices strictly between u and v.
            std::vector<int> r;
            for (size_t s = 0; s < p.size(); ++s) r.push_back(p[(k + 1 + s) % p.size()]);
            for (size_t s = 2; s < q.size(); ++s) r.push_back(q[(m + s) % q.size()]);
            if (!convexIndices(poly, r)) break;
            pieces[i] = std::move(r);
            pieces.erase(pieces.begin() + long(j));
            merged = true;
            break;
          }
        }
      }
    }
  }
}

// A convex ring split into fans of at most maxVertices that share its first vertex.
void splitConvex(const std::vector<Vector2>& ring, int maxVertices, std::vector<std::vector<Vector2>>& out) {
  if (int(ring.size()) <= maxVertices) {
    out.push_back(ring);
    return;
  }
  // Each piece starts where the last one ended, so neighbours share the edge to vertex 0. Twelve
  // vertices with a limit of 8 give 0, 1..7 and then 0, 7..11. The limit must be at least 3, or k
  // would not advance.
  size_t k = 1;
  while (k + 1 < ring.size()) {
    std::vector<Vector2> piece{ring[0]};
    size_t end = std::min(ring.size() - 1, k + size_t(maxVertices) - 2);
    for (size_t s = k; s <= end; ++s) piece.push_back(ring[s]);
    out.push_back(std::move(piece));
    k = end;
  }
}

}  // namespace

// Shoelace sum: positive for counter-clockwise, negative for clockwise.
double signedArea(const std::vector<Vector2>& polygon) {
  double a = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    Vector2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a * 0.5;
}

bool isConvex(const std::vector<Vector2>& ring) {
  if (ring.size() < 3) return false;
  for (size_t i = 0; i < ring.size(); ++i)
    if (cross(ring[i], ring[(i + 1) % ring.size()], ring[(i + 2) % ring.size()]) < 0) return false;
  return true;
}

std::vector<Vector2> convexHull(std::vector<Vector2> pts) {
  std::erase_if(pts, [](Vector2 p) { return !finite(p); });
  std::sort(pts.begin(), pts.end(), [](Vector2 l, Vector2 r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
  if (pts.size() < 3) return {};
  // Andrew's monotone chain; points on an edge are dropped.
  std::vector<Vector2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain runs back from right to left. The bound t keeps it from popping points of the
  // finished lower chain; its last point repeats the first and is cut by the resize below.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  hull = cleanRing(std::move(hull));
  if (hull.size() < 3 || signedArea(hull) < kMinArea) return {};
  return hull;
}

std::vector<std::vector<Vector2>> convexPieces(std::vector<Vector2> polygon, int maxVertices, std::string& problem) {
  std::vector<std::vector<Vector2>> out;
  std::vector<Vector2> ring = cleanRing(std::move(polygon));
  if (ring.size() < 3) return out;
  // The convexity test, the ear clipping and the merge all rely on left turns.
  if (signedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
  // An outline without area returns empty and leaves problem untouched; addPolygonShapes words
  // that case itself.
  if (std::abs(signedArea(ring)) < kMinArea) return out;
  if (isConvex(ring)) {
    splitConvex(ring, maxVertices, out);
    return out;
  }
  std::vector<std::vector<int>> pieces;
  if (selfIntersects(ring) || !triangulate(ring, pieces)) {
    problem = "the outline crosses itself; its convex hull is used";
    std::vector<Vector2> hull = convexHull(ring);
    if (!hull.empty()) splitConvex(hull, maxVertices, out);
    return out;
  }
  mergePieces(ring, pieces, maxVertices);
  for (auto& p : pieces) {
    std::vector<Vector2> piece;
    for (int i : p) piece.push_back(ring[size_t(i)]);
    out.push_back(std::move(piece));
  }
  return out;
}

bool addPolygonShapes(const std::vector<Vector2>& polygon, float radius, std::vector<ShapeDesc>& out, std::string& problem) {
  bool any = false;
  for (auto& piece : convexPieces(polygon, 8, problem)) {
    // The hull re-checks each piece against the solver's own limits (weld distance, area).
    std::vector<Vector2> hull = convexHull(piece);
    if (hull.empty() || hull.size() > 8) continue;
    ShapeDesc s;
    s.kind = ShapeDesc::Polygon;
    s.points = std::move(hull);
    // A NaN, infinite or negative rounding becomes 0.
    s.radius = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    out.push_back(std::move(s));
    any = true;
  }
  // An earlier message, such as the one about a crossing outline, is kept. That message can also
  // be set when the function returns true.
  if (!any && problem.empty()) problem = "the shape has no area at this scale";
  return any;
}

bool addCircleShape(Vector2 center, float radius, std::vector<ShapeDesc>& out, std::string& problem) {
  if (!finite(center) || !std::isfinite(radius) || radius < kWeldDistance) {
    problem = "the circle has no size at this scale";
    return false;
  }
  ShapeDesc s;
  s.kind = ShapeDesc::Circle;
  s.center = center;
  s.radius = radius;
  out.push_back(std::move(s));
  return true;
}

bool addCapsuleShapes(Vector2 p0, Vector2 p1, float radius, std::vector<ShapeDesc>& out, std::string& problem) {
  if (!addCircleShape(p0, radius, out, problem)) return false;
  Vector2 axis = p1 - p0;
  float len = axis.magnitude();
  // Too short for a box: the one circle already covers it.
  if (len < kWeldDistance) return true;
  addCircleShape(p1, radius, out, problem);
  Vector2 n = Vector2::perpendicular(axis / len) * radius;
  // A box too thin to build is no failure, since the two circles remain, so its message is
  // dropped.
  std::string ignored;
  addPolygonShapes({p0 - n, p1 - n, p1 + n, p0 + n}, 0.0f, out, ignored);
  return true;
}

}  // namespace engine::detail
