/*
 * Projects a world point to viewport fractions and scales them by the size of the canvas's
 * rectangle.
 */
#include "framework/core/CanvasExtensions.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

Vector2 CanvasExtensions::WorldToCanvas(const Canvas* canvas, Vector3 worldPosition, const Camera* camera) {
  if (!camera) camera = Camera::main();
  RectTransform* rect = canvas ? RectTransform::of(canvas->gameObject()) : nullptr;
  if (!rect || !camera) {
    Log::error("CanvasExtensions: WorldToCanvas needs a canvas with a rectangle and a camera");
    return Vector2::zero();
  }
  Vector3 viewport = camera->worldToViewportPoint(worldPosition);
  Vector2 size = rect->rect().size();
  // Subtracting half the size moves the origin from the bottom-left corner to the centre: viewport
  // (0.75, 0.5) on 800 x 600 gives (200, 0).
  return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}
