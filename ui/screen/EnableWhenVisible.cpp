/*
 * Reduces the nodes to one world-space box, projects it into the camera's view and switches the
 * object by whether the two overlap.
 */
#include "ui/screen/EnableWhenVisible.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "ui/GameCameraSource.h"

using namespace engine;

TW_REGISTER(EnableWhenVisible) {
  r.field("nodes", &EnableWhenVisible::nodes);
  r.field("extraTolerance", &EnableWhenVisible::extraTolerance);
  r.method("CheckVisibility", &EnableWhenVisible::CheckVisibility);
}

bool EnableWhenVisible::overlapsView(Vector2 min, Vector2 max, float tolerance) {
  const float edge = 0.5f + tolerance;
  // Comparing intervals, not corners, lets a box from -2 to 2 pass. With tolerance 0.1 the edge is
  // 0.6, so a box starting at 0.55 still counts and one starting at 0.6 does not.
  return min.x < edge && max.x > -edge && min.y < edge && max.y > -edge;
}

bool EnableWhenVisible::isVisibleTo(const Camera* camera) const {
  if (!camera) return false;
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = -std::numeric_limits<float>::max(), maxY = maxX;
  bool any = false;
  for (const auto& n : nodes) {
    Transform* t = n.get();
    if (!t) continue;
    Vector3 p = t->position();
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    any = true;
  }
  // With no live node left the answer is false, so CheckVisibility switches the object off.
  if (!any) return false;
  // The box's image in the view: the bounds of its four projected corners.
  Vector2 vmin(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  // Starts inverted, so the first corner replaces both limits.
  Vector2 vmax(-vmin.x, -vmin.y);
  // All four corners are needed, since under a rotated camera any of them can be the outermost.
  // The nodes' depth is ignored: the box lies at z 0.
  for (Vector3 c : {Vector3(minX, minY, 0), Vector3(minX, maxY, 0), Vector3(maxX, minY, 0), Vector3(maxX, maxY, 0)}) {
    Vector3 v = camera->worldToViewportPoint(c) - Vector3(0.5f, 0.5f, 0);
    vmin = Vector2(std::min(vmin.x, v.x), std::min(vmin.y, v.y));
    vmax = Vector2(std::max(vmax.x, v.x), std::max(vmax.y, v.y));
  }
  return overlapsView(vmin, vmax, extraTolerance);
}

void EnableWhenVisible::CheckVisibility() {
  bool visible = isVisibleTo(GameCameraSource::gameCamera());
  if (visible != gameObject()->activeSelf()) gameObject()->setActive(visible);
}
