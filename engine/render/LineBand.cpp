/*
 * Builds a triangle strip along a line and appends it to a draw command. Distinct points get a
 * length fraction, then two vertices each, offset to either side along the averaged normal of the
 * adjoining segments; two triangles join each pair of neighbours.
 */
#include "engine/render/LineBand.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LineBand::build(const std::vector<Vector3>& input, bool loop, const std::function<float(float)>& widthAt,
                     const std::function<Color(float)>& colorAt, DrawCommand& out) {
  // Repeated points have no direction; they are dropped.
  std::vector<Vector3> pts;
  pts.reserve(input.size() + 1);
  for (const Vector3& p : input)
    if (pts.empty() || Vector2::distance(Vector2(pts.back()), Vector2(p)) > 1e-6f) pts.push_back(p);
  if (loop && pts.size() > 2 && Vector2::distance(Vector2(pts.back()), Vector2(pts.front())) > 1e-6f)
    pts.push_back(pts.front());
  if (pts.size() < 2) return;
  // More than three points, as the first is repeated at the end. Both copies then use the last and
  // first segments, so the seam is mitred like any corner.
  bool closed = loop && pts.size() > 3;
  size_t n = pts.size();
  std::vector<float> along(n, 0.0f);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector2::distance(Vector2(pts[i - 1]), Vector2(pts[i]));
  float total = along.back() > 0 ? along.back() : 1.0f;
  auto dir = [&](size_t a, size_t b) { return (Vector2(pts[b]) - Vector2(pts[a])).normalized(); };
  uint32_t base = uint32_t(out.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    Vector2 in, next;
    if (i > 0) in = dir(i - 1, i);
    else if (closed) in = dir(n - 2, n - 1);
    if (i + 1 < n) next = dir(i, i + 1);
    else if (closed) next = dir(0, 1);
    if (in == Vector2()) in = next;
    if (next == Vector2()) next = in;
    Vector2 normal = Vector2::perpendicular((in + next).normalized());
    // At a full reversal the two directions cancel out, so the next segment's normal is used.
    if (normal == Vector2()) normal = Vector2::perpendicular(next);
    // Mitre: the offset grows as the corner sharpens, limited to twice the half width.
    float c = Vector2::dot(normal, Vector2::perpendicular(next));
    // A right-angle corner has c = 0.707 and a factor of 1.41; from c = 0.5 down it stays 2.
    float miter = std::min(2.0f, 1.0f / std::max(c, 0.5f));
    float t = along[i] / total;
    Vector2 off = normal * (widthAt(t) * 0.5f * miter);
    Color col = colorAt(t);
    Vector2 p(pts[i]);
    out.vertices.push_back({p + off, col, {t, 1.0f}});
    out.vertices.push_back({p - off, col, {t, 0.0f}});
    out.z.push_back(pts[i].z);
    out.z.push_back(pts[i].z);
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // With base 10 and i = 1 the triangles are 12, 13, 15 and 12, 15, 14.
    uint32_t a = base + i * 2;
    out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace engine
