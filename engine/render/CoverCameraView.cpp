#include "engine/render/CoverCameraView.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

TW_REGISTER(CoverCameraView) {
  r.field("camera", &CoverCameraView::camera);
  r.field("width", &CoverCameraView::width);
  r.field("height", &CoverCameraView::height);
  r.field("keepAspect", &CoverCameraView::keepAspect);
  r.method("cover", &CoverCameraView::cover);
}

namespace {
// The least factor k >= 1 with p + k*lo <= viewLo and p + k*hi >= viewHi, where lo < 0 < hi
// are the drawn part's edges from the pivot at the base scale; an edge on the pivot's wrong
// side cannot be moved out by scaling and is left.
float coverFactor(float p, float lo, float hi, float viewLo, float viewHi) {
  float k = 1.0f;
  if (lo < 0) k = std::max(k, (viewLo - p) / lo);
  if (hi > 0) k = std::max(k, (viewHi - p) / hi);
  return k;
}
}  // namespace

void CoverCameraView::awake() { _baseScale = transform()->localScale(); }

void CoverCameraView::lateUpdate() { cover(); }

void CoverCameraView::cover() {
  Camera* cam = camera.get();
  if (!cam) cam = getComponentInParent<Camera>();
  if (!cam) cam = Camera::main();
  SpriteRenderer* renderer = _renderer.get();
  if (!renderer) {
    renderer = getComponent<SpriteRenderer>();
    _renderer = renderer;
  }
  if (!cam || !cam->orthographic || !renderer || !renderer->sprite) return;
  const Sprite& s = *renderer->sprite;
  // The drawn (trimmed) part, from the pivot, in the sprite's units.
  const float ppu = s.pixelsPerUnit();
  const Vector2 lo = (s.textureRect().position() - s.rect().position() - Vector2::scale(s.pivot(), s.rect().size())) / ppu;
  const Vector2 hi = lo + s.textureRect().size() / ppu;
  // World scale at the base local scale.
  Transform* parent = transform()->parent();
  const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
  const float sx = _baseScale.x * parentScale.x, sy = _baseScale.y * parentScale.y;
  if (sx <= 0 || sy <= 0) return;

  const Vector3 p = transform()->position();
  const Vector3 c = cam->transform()->position();
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  float kx = width ? coverFactor(p.x, lo.x * sx, hi.x * sx, c.x - halfW, c.x + halfW) : 1.0f;
  float ky = height ? coverFactor(p.y, lo.y * sy, hi.y * sy, c.y - halfH, c.y + halfH) : 1.0f;
  if (keepAspect) kx = ky = std::max(kx, ky);
  // Mostly the scale stays: setting it again would mark the object and its children moved.
  const Vector3 scale(_baseScale.x * kx, _baseScale.y * ky, _baseScale.z);
  const Vector3 now = transform()->localScale();
  if (std::memcmp(&scale, &now, sizeof scale) != 0) transform()->setLocalScale(scale);
}

}  // namespace engine
