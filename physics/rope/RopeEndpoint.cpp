/*
 * Reads one end's position and angle from the rope and writes the chosen parts to its own
 * transform, after the updates that may have moved the links.
 */
#include "physics/rope/RopeEndpoint.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/Rope.h"

using namespace engine;

TW_REGISTER(RopeEndpoint) {
  r.field("rope", &RopeEndpoint::rope);
  r.field("whichEnd", &RopeEndpoint::whichEnd);
  r.field("updateType", &RopeEndpoint::updateType);
}

void RopeEndpoint::lateUpdate() {
  Rope* r = rope.get();
  if (!r) return;
  Vector2 p;
  float angle;
  if (whichEnd == Start) {
    Vector2 local = r->OriginalLocalSourcePosition();
    p = Vector2(r->transform()->transformPoint(Vector3(local.x, local.y, 0)));
    angle = r->SourceAngle();
  } else {
    p = r->CurrentGlobalTargetPosition();
    angle = r->TargetAngle();
  }
  // The flags are tested separately, so Both (3) passes both tests. Depth is set to 0.
  if (updateType & Position) transform()->setPosition(Vector3(p.x, p.y, 0));
  if (updateType & Rotation) transform()->setRotation(Quaternion::euler(0, 0, angle));
}
