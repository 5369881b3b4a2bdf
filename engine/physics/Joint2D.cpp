/*
 * Holds what the 2D joints share: attaching to the world, the connected body and the flags that
 * ask for solver work. The mark methods do no work themselves; they set a flag on the link, and do
 * nothing without one.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

Joint2D::Joint2D() = default;

Joint2D::~Joint2D() {
  if (_link)
    if (World2D* w = World2D::current()) w->detachJoint(this);
}

void Joint2D::onEnable() {
  if (World2D* w = World2D::current()) w->attachJoint(this);
}

void Joint2D::onDisable() {
  if (World2D* w = World2D::current()) w->detachJoint(this);
}

void Joint2D::setConnectedBody(Rigidbody2D* body) {
  // A destroyed body also reads as null, so wasSet() tells it from no body at all. Passing null
  // after the body was destroyed thus gets past this test and ties the joint to the world.
  if (body == _connectedBody.get() && _connectedBody.wasSet() == (body != nullptr)) return;
  _connectedBody = body ? Ref<Rigidbody2D>(body) : Ref<Rigidbody2D>();
  markRebuild();
}

void Joint2D::setEnableCollision(bool on) {
  if (_enableCollision == on) return;
  _enableCollision = on;
  markRebuild();
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return getComponent<Rigidbody2D>(); }

bool Joint2D::isActive() const {
  // Flushing first lets the answer reflect changes that were only marked so far.
  if (World2D* w = World2D::current(); w && _link) w->flush();
  return _link && _link->joint;
}

Vector2 Joint2D::reactionForce() const {
  if (!_link || !_link->joint) return Vector2::zero();
  // Box2D stores impulses and multiplies by the inverse step: 0.2 N s over a 0.02 s step is 10 N.
  return World2D::fromB2(_link->joint->GetReactionForce(1.0f / Time::fixedDeltaTime()));
}

float Joint2D::reactionTorque() const {
  if (!_link || !_link->joint) return 0.0f;
  return _link->joint->GetReactionTorque(1.0f / Time::fixedDeltaTime());
}

void Joint2D::markRebuild() {
  if (_link) _link->rebuild = true;
}

void Joint2D::markRetune() {
  if (_link) _link->retune = true;
}

void Joint2D::markReanchor() {
  if (_link) _link->reanchor = true;
}

TW_REGISTER(Joint2D) {
  r.field("connectedBody", &Joint2D::_connectedBody);
  r.property("enableCollision", &Joint2D::enableCollision, &Joint2D::setEnableCollision);
}

}  // namespace engine
