/*
 * Places a layer from its source's total displacement since a recorded moment.
 * recordSourcePositions stores both starting positions and turns the markers into displacement
 * limits; update then feeds the current displacement through layerPositionFor. Recording has to
 * come first, and again whenever the source is replaced.
 */
#include "ui/parallax/OrtographicParallaxScroller.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "ui/GameCameraSource.h"

using namespace engine;

TW_REGISTER(OrtographicParallaxScroller) {
  r.field("sourceMovement", &OrtographicParallaxScroller::sourceMovement);
  r.field("multiplierY", &OrtographicParallaxScroller::multiplierY);
  r.field("multiplierX", &OrtographicParallaxScroller::multiplierX);
  r.field("followGameCamera", &OrtographicParallaxScroller::followGameCamera);
  r.field("maxPositionMarker", &OrtographicParallaxScroller::maxPositionMarker);
  r.field("minPositionMarker", &OrtographicParallaxScroller::minPositionMarker);
  r.method("recordSourcePositions", &OrtographicParallaxScroller::recordSourcePositions);
}

void OrtographicParallaxScroller::recordSourcePositions() {
  Transform* source = sourceMovement.get();
  if (!source) return;
  sourceStartPosition = source->position();
  startPosition = transform()->position();
  // Per unit moved, the source gains (1 - multiplier) on the layer. With 0.5, a marker at local x
  // 5 is therefore reached after a displacement of 10.
  auto limit = [this](const Transform* marker) {
    Vector3 l = marker->localPosition();
    return Vector3(l.x / (1 - multiplierX), l.y / (1 - multiplierY), l.z);
  };
  if (Transform* m = maxPositionMarker.get()) maxPosition = limit(m);
  if (Transform* m = minPositionMarker.get()) minPosition = limit(m);
  _recorded = true;
}

void OrtographicParallaxScroller::start() {
  if (!followGameCamera) return;
  if (Camera* c = GameCameraSource::gameCamera()) {
    sourceMovement = Ref<Transform>(c->transform());
    // The awake recording, if there was one, belonged to another source, so the base is taken
    // anew.
    recordSourcePositions();
  }
}

Vector3 OrtographicParallaxScroller::layerPositionFor(Vector3 a) const {
  float x = startPosition.x + a.x * multiplierX;
  float y = startPosition.y + a.y * multiplierY;
  if (maxPositionMarker) {
    // Tops up the followed fraction to the full movement beyond the limit. With multiplier 0.5,
    // limit 10 and displacement 14, the layer moves 7 + 4 * 0.5 = 9: 5 up to the limit, then the
    // whole 4.
    if (a.x > maxPosition.x) x += (a.x - maxPosition.x) * (1 - multiplierX);
    if (a.y > maxPosition.y) y += (a.y - maxPosition.y) * (1 - multiplierY);
  }
  if (minPositionMarker) {
    if (a.x < minPosition.x) x += (a.x - minPosition.x) * (1 - multiplierX);
    if (a.y < minPosition.y) y += (a.y - minPosition.y) * (1 - multiplierY);
  }
  return Vector3(x, y, startPosition.z);
}

void OrtographicParallaxScroller::update() {
  Transform* source = sourceMovement.get();
  if (!source || !_recorded) return;
  // Measured from the recorded start, not from the last frame, so rounding errors do not add up.
  Vector3 a = source->position() - sourceStartPosition;
  transform()->setPosition(layerPositionFor(Vector3(a.x, a.y, 0)));
}
