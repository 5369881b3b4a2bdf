/*
 * Holds small behaviours that act on physics objects through the engine's callbacks. Joint fixes
 * run once in awake, while the followers and look-at types read their source again on each update
 * or physics step. The relative followers depend on start poses, which must be recorded before
 * their first update. Draggable takes pointer events at any time but moves its body only in
 * fixedUpdate. StationaryMeter gathers samples in fixedUpdate, and isStationary() judges them on
 * request.
 */
#include "physics/helpers/PhysicsHelpers.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/DistanceJointBase2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SliderJoint2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SceneObjectExtension.h"

using namespace engine;

// --- joints ----------------------------------------------------------------------------

TW_REGISTER(AnchorFix2D) {
  r.field("connectedAnchorBias", &AnchorFix2D::connectedAnchorBias);
  r.field("joints", &AnchorFix2D::joints);
  r.field("recursive", &AnchorFix2D::recursive);
}

void AnchorFix2D::awake() {
  // Joints listed by hand win; the object is searched only when the list is empty.
  if (joints.empty()) {
    std::vector<Joint2D*> found = recursive ? gameObject()->getComponentsInChildren<Joint2D>(true) : gameObject()->getComponents<Joint2D>();
    for (Joint2D* j : found) joints.emplace_back(j);
  }
  for (auto& ref : joints) {
    // An empty reference also casts to null and is skipped with the joints that have no anchor.
    auto* j = dynamic_cast<AnchoredJoint2D*>(ref.get());
    // Hinge, spring, distance, slider and wheel joints are the anchored kinds.
    if (!j) continue;
    j->setConnectedAnchor(getConnectedPoint(j->attachedRigidbody(), j, j->anchor()));
  }
}

// Takes the anchor to world space and then into the connected body's local space; without a
// connected body the result stays in world space. Example without rotation or scale: anchor (1, 0)
// on a body at (3, 0) is (4, 0) in the world, which is (-1, 0) for a connected body at (5, 0). The
// bias is added last, so it is measured in the space of the result.
Vector2 AnchorFix2D::getConnectedPoint(Rigidbody2D* body, Joint2D* joint, Vector2 anchor) const {
  Transform* t = body ? body->transform() : joint->transform();
  Vector2 w(t->transformPoint(Vector3(anchor.x, anchor.y, 0)));
  Rigidbody2D* other = joint->connectedBody();
  if (!other) return w + connectedAnchorBias;
  return Vector2(other->transform()->inverseTransformPoint(Vector3(w.x, w.y, 0))) + connectedAnchorBias;
}

TW_REGISTER(HingeJoint2DRelativeLimitsToAbsolute) {}

void HingeJoint2DRelativeLimitsToAbsolute::awake() {
  auto* h = getComponent<HingeJoint2D>();
  if (!h) return;
  // Read before setLimits and written back after it, so the switch ends as it was whatever
  // setLimits does to it.
  bool use = h->useLimits();
  // The angle from the bodies' poses, without making the solver joint (which would take the
  // pose as its zero).
  Rigidbody2D* own = h->attachedRigidbody();
  Rigidbody2D* other = h->connectedBody();
  // The current joint angle, with a missing body counted as 0 degrees. Own rotation 30, other 10
  // and reference 0 give 20, so limits of -15 to 15 become 5 to 35. The shift is added to the
  // stored limits, so running this twice would move them twice.
  float angle = (own ? own->rotation() : 0.0f) - (other ? other->rotation() : 0.0f) - h->referenceAngle();
  JointAngleLimits2D l = h->limits();
  l.min += angle;
  l.max += angle;
  h->setLimits(l);
  h->setUseLimits(use);
}

TW_REGISTER(BrakeOnCollision2D) {
  r.field("joints", &BrakeOnCollision2D::joints);
  r.field("velocityLimit", &BrakeOnCollision2D::velocityLimit);
}

void BrakeOnCollision2D::onCollisionEnter2D(const Collision2D& collision) {
  // An impact exactly at the limit still breaks the joints, as only slower ones return here.
  if (velocityLimit > 0 && collision.relativeVelocity.magnitude() < velocityLimit) return;
  for (auto& j : joints)
    if (j) {
      // Disabled first, so that the joint's release does not depend on when destroy takes effect.
      j->setEnabled(false);
      Object::destroy(j.get());
    }
  joints.clear();
}

// --- collisions and events ---------------------------------------------------------------

TW_REGISTER(IgnoreCollisionManager2D::Persist) {
  r.field("go1", &IgnoreCollisionManager2D::Persist::go1);
  r.field("go2", &IgnoreCollisionManager2D::Persist::go2);
}

TW_REGISTER(IgnoreCollisionManager2D) {
  r.field("ignoreTreeRoot", &IgnoreCollisionManager2D::ignoreTreeRoot);
  r.field("persistCollisions", &IgnoreCollisionManager2D::persistCollisions);
  r.field("setupAtStart", &IgnoreCollisionManager2D::setupAtStart);
  r.method("setup", &IgnoreCollisionManager2D::setup);
}

void IgnoreCollisionManager2D::start() {
  if (setupAtStart) setup();
}

// Collects the enabled colliders of active objects in the tree at this moment. Colliders enabled
// or added later are not covered until setup() runs again.
void IgnoreCollisionManager2D::setup() {
  if (!ignoreTreeRoot) return;
  std::vector<Collider2D*> all;
  SceneObjectExtension::forEachObject(ignoreTreeRoot.get(), true, [&](GameObject* o) {
    if (!o->activeInHierarchy()) return;
    for (Collider2D* c : o->getComponents<Collider2D>())
      if (c->enabled()) all.push_back(c);
  });
  // Starting j at i + 1 visits each unordered pair once and never pairs a collider with itself: 4
  // colliders make 6 pairs.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (!shouldPersist(all[i], all[j])) Physics2D::ignoreCollision(all[i], all[j], true);
}

// Compares the owning objects and not the colliders, so one entry can cover objects that hold
// several colliders.
bool IgnoreCollisionManager2D::shouldPersist(const Collider2D* c1, const Collider2D* c2) const {
  if (c1 == c2) return true;
  for (auto& p : persistCollisions)
    if (p.go1.get() == c1->gameObject() && p.go2.get() == c2->gameObject()) return true;
  return false;
}

TW_REGISTER(Trigger2DEventForwarder) {
  r.field("onceOnly", &Trigger2DEventForwarder::onceOnly);
  r.field("onTriggerEnterEvent", &Trigger2DEventForwarder::onTriggerEnterEvent);
  r.field("onTriggerExitEvent", &Trigger2DEventForwarder::onTriggerExitEvent);
  r.method("setAsNotHit", &Trigger2DEventForwarder::setAsNotHit);
  r.method("removeListeners", &Trigger2DEventForwarder::removeListeners);
}

void Trigger2DEventForwarder::onTriggerEnter2D(Collider2D* other) {
  if (onceOnly && hitTimes > 0) return;
  // Counted before the listeners run, so a listener that calls setAsNotHit() really re-arms the
  // forwarder; counting afterwards would undo its reset.
  ++hitTimes;
  onTriggerEnterEvent.invoke(other);
}

void Trigger2DEventForwarder::onTriggerExit2D(Collider2D* other) {
  if (onceOnly && hitTimes > 0) return;
  onTriggerExitEvent.invoke(other);
}

void Trigger2DEventForwarder::removeListeners() {
  onTriggerEnterEvent.removeAllListeners();
  onTriggerExitEvent.removeAllListeners();
}

TW_REGISTER(Collider2DEventForwarder) {
  r.field("onceOnly", &Collider2DEventForwarder::onceOnly);
  r.field("onCollisionEnterEvent", &Collider2DEventForwarder::onCollisionEnterEvent);
  r.field("onCollisionExitEvent", &Collider2DEventForwarder::onCollisionExitEvent);
  r.method("setAsNotHit", &Collider2DEventForwarder::setAsNotHit);
  r.method("removeListeners", &Collider2DEventForwarder::removeListeners);
}

void Collider2DEventForwarder::onCollisionEnter2D(const Collision2D& collision) {
  if (onceOnly && hitTimes > 0) return;
  ++hitTimes;
  // Listeners get the address of the caller's collision, whose lifetime this class does not
  // control. They should copy what they need and not keep the pointer.
  onCollisionEnterEvent.invoke(&collision);
}

void Collider2DEventForwarder::onCollisionExit2D(const Collision2D& collision) {
  if (onceOnly && hitTimes > 0) return;
  onCollisionExitEvent.invoke(&collision);
}

void Collider2DEventForwarder::removeListeners() {
  onCollisionEnterEvent.removeAllListeners();
  onCollisionExitEvent.removeAllListeners();
}

// --- motion and copying --------------------------------------------------------------------

TW_REGISTER(ConstantRotation) { r.field("amount", &ConstantRotation::amount); }

// The speed follows the frame rate: an amount of 2 about one axis is 120 degrees a second at 60
// frames and 60 at 30.
void ConstantRotation::update() { transform()->rotate(amount); }

TW_REGISTER(CopyRigidbodyTransform) {
  r.field("source", &CopyRigidbodyTransform::source);
  r.field("syncPosition", &CopyRigidbodyTransform::syncPosition);
  r.field("syncRotation", &CopyRigidbodyTransform::syncRotation);
  r.field("target", &CopyRigidbodyTransform::target);
}

void CopyRigidbodyTransform::awake() {
  // An assigned target is kept; the own body is only the fallback. If neither exists, fixedUpdate
  // does nothing.
  if (!target) target = getComponent<Rigidbody2D>();
}

void CopyRigidbodyTransform::fixedUpdate() {
  if (!source || !target) return;
  if (syncPosition) target->movePosition(source->position());
  if (syncRotation) target->moveRotation(source->rotation());
}

TW_REGISTER(CopyTransform) {
  r.field("source", &CopyTransform::source);
  r.field("relativeToStart", &CopyTransform::relativeToStart);
  r.field("relativeMultiply", &CopyTransform::relativeMultiply);
  r.field("copyPosition", &CopyTransform::copyPosition);
  r.field("copyRotation", &CopyTransform::copyRotation);
  r.field("rotationOffset", &CopyTransform::rotationOffset);
  r.method("resetStartValues", &CopyTransform::resetStartValues);
}

// Start poses recorded earlier through resetStartValues() are kept, so an explicit reset before
// start is not overwritten.
void CopyTransform::start() {
  if (!inited) resetStartValues();
}

// Without a source only the own pose is recorded, yet inited is set all the same. A source
// assigned afterwards therefore needs another reset before relative copying has its start pose.
void CopyTransform::resetStartValues() {
  if (source) fromStartValues.copyFrom(source.get());
  startValues.copyFrom(transform());
  inited = true;
}

void CopyTransform::resetStartValuesFromRoot(Transform* root) {
  if (!root) return;
  for (CopyTransform* c : root->gameObject()->getComponentsInChildren<CopyTransform>()) c->resetStartValues();
}

// Adds the source's movement since its start to the own start pose. With a multiplier of 0.5, a
// source that went from x = 2 to x = 5 moves an object that started at 10 to 11.5. The source pose
// comes in by value, so callers may pass the same variables as pos and rot for the output.
void CopyTransform::relative(Vector3 sourcePos, Quaternion sourceRot, Vector3 sourceStartPos, Quaternion sourceStartRot,
                             Vector3 startPos, Quaternion startRot, Vector3& pos, Quaternion& rot) const {
  Vector3 moved = sourcePos - sourceStartPos;
  if (relativeMultiply != 1.0f) moved = moved * relativeMultiply;
  pos = startPos + moved;
  // The turn that leads from the source's start rotation to its current one. It is multiplied on
  // the left of startRot, so it acts about the axes of the space the rotations are given in, not
  // about the object's own axes.
  Quaternion turn = sourceRot * Quaternion::inverse(sourceStartRot);
  if (relativeMultiply != 1.0f) turn = Quaternion::lerp(Quaternion::identity(), turn, relativeMultiply);
  rot = turn * startRot;
}

void CopyTransform::update() {
  if (!source) return;
  Vector3 pos = source->position();
  Quaternion rot = source->rotation();
  if (relativeToStart)
    relative(pos, rot, fromStartValues.position, fromStartValues.rotation, startValues.position, startValues.rotation, pos,
             rot);
  if (copyPosition) transform()->setPosition(pos);
  // Multiplied on the right, the offset turns about the axes of the copied rotation. It applies in
  // relative and direct mode alike.
  if (copyRotation) transform()->setRotation(rot * rotationOffset);
}

TW_REGISTER(CopyTransformInReferenceSpace) {
  r.field("sourceReferenceSpace", &CopyTransformInReferenceSpace::sourceReferenceSpace);
  r.field("referenceSpace", &CopyTransformInReferenceSpace::referenceSpace);
}

// Records the start poses in the two reference spaces instead of the world, so movement of a space
// itself does not count as movement of the source. Being virtual, it is also what the inherited
// start() and resetStartValuesFromRoot() call.
void CopyTransformInReferenceSpace::resetStartValues() {
  startPosition = referenceSpace.toThisSpace(transform()->position());
  startRotation = referenceSpace.toThisSpace(transform()->rotation());
  if (source) {
    fromStartPosition = sourceReferenceSpace.toThisSpace(source->position());
    fromStartRotation = sourceReferenceSpace.toThisSpace(source->rotation());
  }
  inited = true;
}

void CopyTransformInReferenceSpace::update() {
  if (!source) return;
  Vector3 pos = sourceReferenceSpace.toThisSpace(source->position());
  Quaternion rot = sourceReferenceSpace.toThisSpace(source->rotation());
  if (relativeToStart) relative(pos, rot, fromStartPosition, fromStartRotation, startPosition, startRotation, pos, rot);
  // In direct mode, coordinates read in the source's space are reused unchanged in the other
  // space, which carries the motion from one place to another.
  if (copyPosition) transform()->setPosition(referenceSpace.toWorldSpace(pos));
  if (copyRotation) transform()->setRotation(referenceSpace.toWorldSpace(rot));
}

TW_REGISTER(CopyTransformAverage) {
  r.field("from", &CopyTransformAverage::from);
  r.field("from2", &CopyTransformAverage::from2);
  r.field("relativeToStart", &CopyTransformAverage::relativeToStart);
  r.field("copyPosition", &CopyTransformAverage::copyPosition);
  r.field("copyRotation", &CopyTransformAverage::copyRotation);
  r.field("copyLocalPosition", &CopyTransformAverage::copyLocalPosition);
  r.field("copyLocalRotation", &CopyTransformAverage::copyLocalRotation);
  r.field("copyLocalScale", &CopyTransformAverage::copyLocalScale);
}

void CopyTransformAverage::start() {
  if (from) fromStart.copyFrom(from.get());
  if (from2) from2Start.copyFrom(from2.get());
  ownStart.copyFrom(transform());
}

void CopyTransformAverage::update() {
  if (!from || relativeToStart) return;
  Transform* a = from.get();
  // With only one source, both halves are the same transform and the average is that source's own
  // pose.
  Transform* b = from2 ? from2.get() : from.get();
  Transform* t = transform();
  if (copyPosition) t->setPosition((a->position() + b->position()) * 0.5f);
  if (copyRotation) t->setRotation(Quaternion::slerp(a->rotation(), b->rotation(), 0.5f));
  // Local values are written after the world ones, so where both switches are on the local result
  // stands.
  if (copyLocalPosition) t->setLocalPosition((a->localPosition() + b->localPosition()) * 0.5f);
  if (copyLocalRotation) t->setLocalRotation(Quaternion::slerp(a->localRotation(), b->localRotation(), 0.5f));
  if (copyLocalScale) t->setLocalScale((a->localScale() + b->localScale()) * 0.5f);
}

TW_REGISTER(LookAt2D) {
  r.field("target", &LookAt2D::target);
}

void LookAt2D::awake() { r2d = getComponent<Rigidbody2D>(); }

// The angle of the line to the target plus a quarter turn. A target straight to the right gives 0
// + 90 = 90, and one straight below gives -90 + 90 = 0.
float LookAt2D::angleTo(Vector2 from, Vector2 to) {
  Vector2 d = to - from;
  return std::atan2(d.y, d.x) * Mathf::Rad2Deg + 90.0f;
}

void LookAt2D::fixedUpdate() {
  if (!target) return;
  Vector2 own = r2d ? r2d->position() : Vector2(transform()->position());
  float angle = angleTo(own, Vector2(target->position()));
  if (r2d) {
    r2d->moveRotation(angle);
    // Clears spin left from contacts, which would otherwise keep turning the body away from the
    // angle just set.
    r2d->setAngularVelocity(0);
  } else {
    transform()->setRotation(Quaternion::euler(0, 0, angle));
  }
}

TW_REGISTER(LookAt3D) {
  r.field("target", &LookAt3D::target);
  r.field("scaleToDistance", &LookAt3D::scaleToDistance);
}

void LookAt3D::update() {
  if (!target) return;
  Vector3 d = target->position() - transform()->position();
  // With both objects at the same point there is no direction to look along, so the last rotation
  // stays.
  if (d.sqrMagnitude() > 0) transform()->setRotation(Quaternion::lookRotation(d, Vector3::up()));
  if (scaleToDistance) {
    Vector3 s = scaleToDistance->localScale();
    // Only y is stretched, to the distance itself: an offset of (3, 4, 0) sets it to 5. An object
    // one unit long at scale 1 then spans the gap.
    scaleToDistance->setLocalScale(Vector3(s.x, d.magnitude(), s.z));
  }
}

// --- dragging --------------------------------------------------------------------------------

TW_REGISTER(Draggable) {
  r.field("disableCollidersWhileDragging", &Draggable::disableCollidersWhileDragging);
  r.field("stopWhenDropped", &Draggable::stopWhenDropped);
  r.field("animator", &Draggable::animator);
}

void Draggable::awake() {
  _body = getComponent<Rigidbody2D>();
  for (Collider2D* c : gameObject()->getComponents<Collider2D>()) _colliders.emplace_back(c);
}

void Draggable::onColliderPointerDown(const Vector2& worldPoint) {
  Vector3 p = transform()->position();
  // Keeps the grabbed point under the pointer instead of snapping the centre to it. A body at (5,
  // 5) pressed at (5.5, 5) gets the offset (-0.5, 0), so a pointer at (8, 5) carries it to (7.5,
  // 5).
  _offset = Vector2(p) - worldPoint;
  // Set here as well, so a physics step that comes before the first drag event already has a valid
  // goal.
  _pointer = worldPoint;
  _z = p.z;
  if (disableCollidersWhileDragging) {
    for (auto& c : _colliders)
      if (c) c->setEnabled(false);
    // Remembers that this press switched the colliders off, so the release restores them even if
    // the option has been changed meanwhile.
    _disabledColliders = true;
  }
  _dragging = true;
  if (_body) _body->setFreezeRotation(true);
  if (animator) animator->setBool("PickedUp", true);
}

// Only stores the point. Of several drag events between two physics steps, the last one counts.
void Draggable::onColliderPointerDrag(const Vector2& worldPoint) { _pointer = worldPoint; }

void Draggable::fixedUpdate() {
  if (!_dragging || !_body) return;
  _body->movePosition(_pointer + _offset);
  // Zeroed on every step of the drag, so that speed gained from gravity or contacts does not build
  // up while the body is carried.
  _body->setVelocity(Vector2::zero());
  _body->setAngularVelocity(0);
}

void Draggable::onColliderPointerUp(const Vector2&) {
  // Must run before _dragging is cleared below; a release without a press leaves the body's speed
  // alone.
  if (_dragging && stopWhenDropped && _body) {
    _body->setVelocity(Vector2::zero());
    _body->setAngularVelocity(0);
  }
  if (_disabledColliders) {
    for (auto& c : _colliders)
      if (c) c->setEnabled(true);
    _disabledColliders = false;
  }
  _dragging = false;
  if (_body) _body->setFreezeRotation(false);
  if (animator) animator->setBool("PickedUp", false);
}

// --- stillness --------------------------------------------------------------------------------

TW_REGISTER(StationaryMeter) {
  r.field("mode", &StationaryMeter::mode);
  r.field("movementLimitPerSecond", &StationaryMeter::movementLimitPerSecond);
  r.field("rbMovementLimitPerSecond", &StationaryMeter::rbMovementLimitPerSecond);
  r.field("rbRotationLimitPerSecond", &StationaryMeter::rbRotationLimitPerSecond);
  r.field("rbMaxTimeStationary", &StationaryMeter::rbMaxTimeStationary);
  r.field("verbose", &StationaryMeter::verbose);
  r.method("isStationary", &StationaryMeter::isStationary);
}

// The mode is tested twice in a row, not with an else, because a missing body switches it to
// TRANSFORM and the ring must then be set up too. In body mode the clock starts now, so an object
// does not count as stationary until rbMaxTimeStationary has passed.
void StationaryMeter::start() {
  if (mode == Mode::RIGIDBODY) {
    _body = getComponent<Rigidbody2D>();
    if (!_body) mode = Mode::TRANSFORM;
    else _lastMovement = Time::time();
  }
  if (mode == Mode::TRANSFORM) {
    // Enough slots for about one second of steps, 50 at a step of 0.02, and at least two because
    // isStationary() compares neighbours. All start at the current position.
    size_t slots = size_t(std::ceil(1.0f / Time::fixedDeltaTime()));
    _ring.assign(std::max<size_t>(slots, 2), transform()->position());
    _newest = 0;
    _written = 0;
  }
}

void StationaryMeter::fixedUpdate() {
  if (mode == Mode::TRANSFORM) {
    // Without a ring, which start() makes only in TRANSFORM mode, the modulo below would divide by
    // zero.
    if (_ring.empty()) return;
    _newest = (_newest + 1) % _ring.size();
    _ring[_newest] = transform()->position();
    ++_written;
    return;
  }
  // If the body is gone, _lastMovement no longer advances, so the meter reports stationary once
  // the time has run out.
  if (!_body) return;
  float speed = _body->velocity().magnitude(), spin = _body->angularVelocity();
  // A limit of 0 or less switches its check off. Spin is signed, hence the absolute value, while
  // speed is a magnitude already.
  if ((rbMovementLimitPerSecond > 0 && speed > rbMovementLimitPerSecond) ||
      (rbRotationLimitPerSecond > 0 && std::fabs(spin) > rbRotationLimitPerSecond))
    _lastMovement = Time::time();
  if (verbose)
    Log::info(cat("Stationary ", isStationary() ? "true" : "false", " ", gameObject()->name(), " = ", speed, "/", spin,
                  " Last movement: ", _lastMovement));
}

bool StationaryMeter::isStationary() const {
  // Movement last seen at 10 s with a time of 1 s counts as stillness only after 11 s.
  if (mode == Mode::RIGIDBODY) return Time::time() - _lastMovement > double(rbMaxTimeStationary);
  if (_ring.size() < 2 || _written < 1) return false;
  // Adding size - 1 steps back one slot without taking the unsigned index below zero: from slot 0
  // of 50 it gives 49.
  size_t before = (_newest + _ring.size() - 1) % _ring.size();
  // The ring's last two entries are one step apart: their distance is a speed once divided by
  // the step, and the limit is per second.
  float moved = (transform()->position() - _ring[before]).magnitude();
  // Moving 0.01 in a step of 0.02 is 0.5 per second, which is stationary under a limit of 0.6. The
  // comparison is strict, so a limit of 0 never reports stillness.
  return moved / Time::fixedDeltaTime() < movementLimitPerSecond;
}
