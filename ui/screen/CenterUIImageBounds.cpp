/*
 * Refits the image when a layout callback arrives or when update sees a new parent size. A new
 * sprite in an unchanged parent triggers neither, so whoever swaps it has to call
 * UpdateImageLocation.
 */
#include "ui/screen/CenterUIImageBounds.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

TW_REGISTER(CenterUIImageBounds) {
  r.field("maxUpscale", &CenterUIImageBounds::maxUpscale);
  r.field("forceSize", &CenterUIImageBounds::forceSize);
  r.method("UpdateImageLocation", &CenterUIImageBounds::UpdateImageLocation);
}

Vector2 CenterUIImageBounds::parentSize() const {
  RectTransform* own = RectTransform::of(gameObject());
  RectTransform* parent = own ? own->parentRect() : nullptr;
  return parent ? parent->rect().size() : Vector2();
}

void CenterUIImageBounds::update() {
  if (parentSize() != oldParentSize) UpdateImageLocation();
}

void CenterUIImageBounds::UpdateImageLocation() {
  if (_updating) return;  // our own resize reports a dimension change
  Image* image = gameObject()->getComponent<Image>();
  RectTransform* own = RectTransform::of(gameObject());
  if (!image || !image->sprite || !own) return;
  _updating = true;
  const Sprite& sprite = *image->sprite;
  const Vector2 s = sprite.rect().size();
  const Vector2 t = sprite.textureRect().size();
  Vector2 p = parentSize();
  // Stored before forceSize replaces it, because update compares with the real parent size and
  // would otherwise refit every frame.
  oldParentSize = p;
  if (forceSize != Vector2()) p = forceSize;
  float W = 0, H = 0;
  if (t.y > 0 && p.y > 0 && t.x / t.y < p.x / p.y) {
    float k = std::min(s.y / t.y, maxUpscale);
    H = p.y * k;
    W = H * s.x / s.y;
  } else if (t.x > 0) {
    // A 100 by 100 sprite with a visible 50 by 50 in a 200 by 200 parent gives k = 2 and W = 400,
    // so the visible half spans 200.
    float k = std::min(s.x / t.x, maxUpscale);
    W = p.x * k;
    H = W * s.y / s.x;
  }
  // The size delta counts from the anchored span, so that span is subtracted.
  own->setSizeDelta(Vector2(W - p.x, H - p.y));
  const Vector2 fullCentre = s * 0.5f;
  const Vector2 trimmedCentre = sprite.textureRectOffset() + t * 0.5f;
  // If the visible part's centre is at x 30 of 100, d.x is 20, and at W = 400 the image moves
  // right by 80.
  const Vector2 d = fullCentre - trimmedCentre;
  transform()->setLocalPosition(Vector3(s.x > 0 ? d.x * W / s.x : 0, s.y > 0 ? d.y * H / s.y : 0, 0));
  _updating = false;
}
