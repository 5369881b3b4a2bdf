/*
 * Takes a snapshot of a 2D body and writes it back on request. awake finds the body before the
 * optional first record, and returnState does nothing until recorded is set, so unrecorded
 * defaults do not reach the body. Both directions treat the physics body and its transform as two
 * poses that can differ between steps.
 */
#include "physics/state/Rigidbody2DState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Rigidbody2DState) {
  r.field("target", &Rigidbody2DState::target);
  r.field("recordOnStart", &Rigidbody2DState::recordOnStart);
  r.field("recordPosition", &Rigidbody2DState::recordPosition);
  r.field("recordRotation", &Rigidbody2DState::recordRotation);
  r.field("recordKinematic", &Rigidbody2DState::recordKinematic);
  r.field("zeroVelocities", &Rigidbody2DState::zeroVelocities);
  r.field("recorded", &Rigidbody2DState::recorded);
  r.field("position", &Rigidbody2DState::position);
  r.field("rotation", &Rigidbody2DState::rotation);
  r.field("velocity", &Rigidbody2DState::velocity);
  r.field("angularVelocity", &Rigidbody2DState::angularVelocity);
  r.field("kinematic", &Rigidbody2DState::kinematic);
  r.method("recordState", &Rigidbody2DState::recordState);
  r.method("returnState", &Rigidbody2DState::returnState);
}

void Rigidbody2DState::awake() {
  if (!target) target = getComponent<Rigidbody2D>();
  if (recordOnStart) recordState();
}

void Rigidbody2DState::recordState() {
  Rigidbody2D* b = body();
  if (!b) return;
  Transform* t = b->transform();
  position = t->position();
  rotation = t->rotation();
  if (b->isAttached()) {
    // A body moved since the last step leads its transform.
    Vector2 p = b->position();
    // Only x and y come from the body; z stays the transform's, as a 2D body has none.
    position.x = p.x;
    position.y = p.y;
    Vector3 e = rotation.eulerAngles();
    // The angle is replaced only when the two differ by more than whole turns: 370 and 10 degrees
    // count as equal, and the transform's quaternion is then kept without a trip through Euler
    // angles.
    if (Mathf::deltaAngle(e.z, b->rotation()) != 0) rotation = Quaternion::euler(e.x, e.y, b->rotation());
  }
  velocity = b->velocity();
  angularVelocity = b->angularVelocity();
  kinematic = b->isKinematic();
  recorded = true;
}

void Rigidbody2DState::returnState() {
  Rigidbody2D* b = body();
  if (!b || !recorded) return;
  Transform* t = b->transform();
  // The transform gets the full pose; a body in the world is moved as well, since it leads its
  // transform until the next step.
  if (recordPosition) {
    t->setPosition(position);
    if (b->isAttached()) b->setPosition(Vector2(position));
  }
  if (recordRotation) {
    t->setRotation(rotation);
    if (b->isAttached()) b->setRotation(rotation.eulerAngles().z);
  }
  if (recordKinematic) b->setIsKinematic(kinematic);
  // Velocities are written whatever the three record flags say; zeroVelocities only picks between
  // rest and the recorded values.
  if (zeroVelocities) {
    b->setVelocity(Vector2::zero());
    b->setAngularVelocity(0);
  } else {
    b->setVelocity(velocity);
    b->setAngularVelocity(angularVelocity);
  }
}
