/*
 * Tests whether a UI object is in front at its own position, by turning that position into a
 * screen point, casting into the UI there and judging the first hit alone.
 */
#include "ui/TopmostUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

bool isTopmostUI(const GameObject* target, bool noHit) {
  if (!target) return false;
  const Vector3 world = target->transform()->position();
  // An overlay canvas lives in screen pixels; a camera canvas is seen through its camera.
  Vector2 screen{world.x, world.y};
  if (const Canvas* canvas = Canvas::findFor(target)) screen = canvas->worldToScreen(world);
  else if (Camera* cam = Camera::main()) {
    const Vector3 p = cam->worldToScreenPoint(world);
    screen = {p.x, p.y};
  }
  const auto hits = EventSystem::raycastAll(screen);
  if (hits.empty()) return noHit;
  // Climbs from the front hit through its parents, so a label inside a button counts as the
  // button.
  for (const GameObject* o = hits.front().gameObject.get(); o; o = o->parent())
    if (o == target) return true;
  return false;
}
