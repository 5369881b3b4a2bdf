/*
 * Passes points through the canvas found for the rectangle's object, or takes world units as
 * pixels where there is none. The conversion to local space and the hit test both work on
 * projected points, so a rotated or scaled rectangle needs no special case.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 RectTransformUtility::worldToScreenPoint(const RectTransform* rt, Vector3 world) {
  Canvas* c = rt ? Canvas::findFor(rt->gameObject()) : nullptr;
  if (!c) return {world.x, world.y};
  return c->worldToScreen(world);
}

std::optional<Vector2> RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 p) {
  if (!rt || !rt->transform()) return std::nullopt;
  // The local plane seen on screen: origin and the images of the two unit axes. Exact for
  // overlays and orthographic cameras.
  Transform* t = rt->transform();
  Vector2 o = worldToScreenPoint(rt, t->transformPoint(Vector3::zero()));
  Vector2 ex = worldToScreenPoint(rt, t->transformPoint(Vector3::right())) - o;
  Vector2 ey = worldToScreenPoint(rt, t->transformPoint(Vector3::up())) - o;
  // Solves d = a * ex + b * ey. With o at (100, 100), ex (2, 0) and ey (0, 2), the screen point
  // (150, 120) gives a = 100 / 4 = 25 and b = 40 / 4 = 10.
  float det = Vector2::cross(ex, ey);
  // Axes that fall on one line or shrink to nothing, as at scale 0, cannot be solved for.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  Vector2 d = p - o;
  return Vector2{Vector2::cross(d, ey) / det, Vector2::cross(ex, d) / det};
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint) {
  Canvas* c = rt ? Canvas::findFor(rt->gameObject()) : nullptr;
  return rectangleContainsScreenPoint(rt, screenPoint, c ? c->eventCamera() : nullptr);
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rt, Vector2 p, const Camera* camera) {
  if (!rt) return false;
  Vector3 w[4];
  rt->getWorldCorners(w);
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) {
    if (camera) {
      Vector3 v = camera->worldToScreenPoint(w[i]);
      s[i] = {v.x, v.y};
    } else {
      s[i] = {w[i].x, w[i].y};
    }
  }
  // Inside a convex quad: on the same side of all four edges.
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    float c = Vector2::cross(s[(i + 1) % 4] - s[i], p - s[i]);
    if (c > 0.0f) pos = true;
    if (c < 0.0f) neg = true;
  }
  // Twice the signed area: a rectangle shrunk to a point makes all four products zero, which the
  // sign test alone would take as a hit.
  float area = Vector2::cross(s[2] - s[0], s[3] - s[1]);
  return !(pos && neg) && area != 0.0f;
}

}  // namespace engine
