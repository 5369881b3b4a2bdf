/*
 * Sorts the children into bodies and plain transforms at awake, then shifts and wraps both groups
 * in each physics step. Children added later are not picked up until awake runs again.
 */
#include "ui/parallax/Scroller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Scroller) {
  r.field("velocity", &Scroller::velocity);
  r.field("minPos", &Scroller::minPos);
  r.field("maxPos", &Scroller::maxPos);
}

void Scroller::awake() {
  dynamicTargets.clear();
  staticTargets.clear();
  for (size_t i = 0; i < gameObject()->childCount(); ++i) {
    GameObject* c = gameObject()->child(i);
    if (auto* body = c->getComponent<Rigidbody2D>()) dynamicTargets.emplace_back(body);
    else staticTargets.emplace_back(c->transform());
  }
}

void Scroller::fixedUpdate() { step(Time::deltaTime()); }

void Scroller::step(float dt) {
  for (auto& ref : dynamicTargets)
    if (Rigidbody2D* body = ref.get()) {
      Vector3 p = body->transform()->position();
      body->movePosition(WarpPosition(Vector2(p.x, p.y) + velocity * dt));
    }
  for (auto& ref : staticTargets)
    if (Transform* t = ref.get()) {
      Vector3 p = t->localPosition();
      Vector2 w = WarpPosition(Vector2(p.x, p.y) + velocity * dt);
      t->setLocalPosition(Vector3(w.x, w.y, 0));
    }
}

// Shifts by a whole width instead of snapping to the edge, so the overshoot and the spacing
// between children survive: in 0..10, 10.5 becomes 0.5. Only one width is corrected per call, so a
// step must stay shorter than the rectangle.
Vector2 Scroller::WarpPosition(Vector2 p) const {
  const Vector2 w = maxPos - minPos;
  if (p.x < minPos.x) p.x += w.x;
  if (p.x > maxPos.x) p.x -= w.x;
  if (p.y < minPos.y) p.y += w.y;
  if (p.y > maxPos.y) p.y -= w.y;
  return p;
}
