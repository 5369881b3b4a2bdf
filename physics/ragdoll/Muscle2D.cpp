/*
 * Makes physical ragdoll bodies follow an animated copy by moving joint anchors at each physics
 * step. MuscleTarget2D sits on the copy and measures its velocity, while Muscle2D holds the shared
 * work: finding the bodies to attach to, creating joints, fading their strength and reporting
 * their stretch to the root. PinMuscle2D pulls a body to its target's position, and
 * RotationMuscle2D turns it relative to its parent body. Attachments must be resolved before
 * joints are added, and both happen in start.
 */
#include "physics/ragdoll/Muscle2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "framework/core/TransformExtension.h"
#include "physics/ragdoll/MuscleRoot2D.h"
#include "physics/ragdoll/RagdollSupport.h"

using namespace engine;

TW_REGISTER(MuscleTarget2D) {
  r.field("rigidbody2d", &MuscleTarget2D::rigidbody2d);
  r.field("velocity", &MuscleTarget2D::velocity);
  r.method("init", &MuscleTarget2D::init);
  r.method("resetLastFixedPosition", &MuscleTarget2D::resetLastFixedPosition);
}

void MuscleTarget2D::init() {
  rigidbody2d = getComponent<Rigidbody2D>();
  resetLastFixedPosition();
}

// Takes the current position as the new starting point, so that movement before this call does not
// enter the next velocity.
void MuscleTarget2D::resetLastFixedPosition() {
  lastFixedPosition = rigidbody2d ? rigidbody2d->position() : Vector2(transform()->position());
}

void MuscleTarget2D::fixedUpdate() {
  Vector2 now = rigidbody2d ? rigidbody2d->position() : Vector2(transform()->position());
  // Distance over step time: a move of 0.1 in a step of 0.02 s gives a velocity of 5. The last
  // position is updated only afterwards, or the difference would be zero.
  velocity = (now - lastFixedPosition) / Time::fixedDeltaTime();
  resetLastFixedPosition();
}

// Finds the animated counterpart of a physical body by object name, searching the parents first
// and then the children. The two hierarchies must therefore use matching names; without a match,
// or without a body on the match, the result is null.
Rigidbody2D* MuscleTarget2D::findTargetRidigBody(Rigidbody2D* physical) const {
  if (!physical) return nullptr;
  const std::string& name = physical->gameObject()->name();
  Transform* t = TransformExtension::searchParents(transform(), name);
  if (!t) t = TransformExtension::searchChildren(transform(), name);
  return t ? t->gameObject()->getComponent<Rigidbody2D>() : nullptr;
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(Muscle2D) {
  r.field("mode", &Muscle2D::mode);
  r.field("attachTo", &Muscle2D::attachTo);
  r.field("springDistance", &Muscle2D::springDistance);
  r.field("dampingRatio", &Muscle2D::dampingRatio);
  r.field("frequency", &Muscle2D::frequency);
  r.field("freeMoveSize", &Muscle2D::freeMoveSize);
  r.field("fade", &Muscle2D::fade);
  r.field("applyJitter", &Muscle2D::applyJitter);
  r.field("jitter", &Muscle2D::jitter);
  r.field("jitterFrequency", &Muscle2D::jitterFrequency);
  r.field("relaxed", &Muscle2D::relaxed);
  r.field("weakenedTo", &Muscle2D::weakenedTo);
  r.method("relax", &Muscle2D::relax);
  r.method("tense", &Muscle2D::tense);
  r.method("weaken", &Muscle2D::weaken);
  r.method("releaseWeaken", &Muscle2D::releaseWeaken);
}

void Muscle2D::awake() { rigidbody2d = getComponent<Rigidbody2D>(); }

void Muscle2D::setAnchorFilter(MuscleRootFlip2D* to) { anchorFilter = to; }

// Attaches to the nearest ancestor that has a body, skipping ancestors without one. An attachment
// already set is kept unless force is true. The counterpart on the animated side can be looked up
// only when there is a target.
void Muscle2D::setAttachedToParent(bool force) {
  if (!attachTo || force) {
    attachTo.reset();
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
      if (auto* rb = p->getComponent<Rigidbody2D>()) {
        attachTo = rb;
        break;
      }
  }
  if (!target) {
    Log::warning(cat("Muscle ", gameObject()->name(), " has no Target!"));
    return;
  }
  if (attachTo) targetAttachTo = target->findTargetRidigBody(attachTo.get());
}

void Muscle2D::setAttachedToTarget(bool force) {
  if (!target) return;
  // Here the muscle attaches to the body of its own target, not to another part of the ragdoll.
  if (!attachTo || force) attachTo = target->rigidbody2d;
  targetAttachTo = target->findTargetRidigBody(attachTo.get());
}

// The force argument is ignored: the attachment is always replaced, and becomes null when there is
// no root.
void Muscle2D::setAttachedToRoot(bool) {
  attachTo = muscleRoot ? muscleRoot->rigidbody2D : Ref<Rigidbody2D>();
  targetAttachTo = target ? target->findTargetRidigBody(attachTo.get()) : nullptr;
}

float Muscle2D::getJitterAmount() {
  float now = float(Time::time());
  // The first call always draws a value; later calls repeat it until the drawn span has passed, so
  // the jitter moves in steps instead of changing at each physics step.
  if (!_jitterDrawn || now >= lastJitterSetTime + currentJitterSpan) {
    _jitterDrawn = true;
    currentJitter = jitter.value();
    lastJitterSetTime = now;
    currentJitterSpan = jitterFrequency.value();
  }
  return currentJitter;
}

float Muscle2D::getJointDistance(SpringJoint2D* joint) const {
  if (!joint) return 0.0f;
  return Vector2::distance(joint->anchorWorld(), joint->connectedAnchorWorld());
}

// Works from the muscle's base values, not from the joint's current ones, so repeated calls do not
// compound. A faded frequency of 4 with weakenedTo at 0.5 sets 2. A negative distance means that
// it is measured here; with fade mode NONE the joint keeps what addJoint or weaken gave it.
void Muscle2D::applyFadeTo(SpringJoint2D* joint, float distance) {
  if (!joint || fade.fadeMode == ValueFader::Mode::NONE) return;
  if (distance < 0) distance = getJointDistance(joint);
  joint->setFrequency(fade.getValue(frequency, distance) * weakenedTo);
  joint->setDampingRatio(fade.getValue(dampingRatio, distance) * weakenedTo);
}

void Muscle2D::detectBreaking(SpringJoint2D* joint, float distance) {
  if (distance < 0) distance = getJointDistance(joint);
  // The muscle only reports the stretch; the root decides what follows from it.
  if (muscleRoot) muscleRoot->detectBreaking(joint, distance);
}

Vector2 Muscle2D::filtered(Vector2 p) const {
  if (!anchorFilter) return p;
  return Vector2(anchorFilter->getFilteredLocalPoint(Vector3(p.x, p.y, 0)));
}

// Creates one joint and lists it twice: in the list for its type, where the update methods reach
// it by index, and in joints, which covers both types. The maxOnly argument matters only for a
// distance joint.
AnchoredJoint2D* Muscle2D::addJoint(Rigidbody2D* to, bool spring, float distance, bool maxOnly) {
  AnchoredJoint2D* j = nullptr;
  if (spring) {
    auto* s = gameObject()->addComponent<SpringJoint2D>();
    s->setDampingRatio(dampingRatio);
    s->setFrequency(frequency);
    springJoints.emplace_back(s);
    j = s;
  } else {
    auto* d = gameObject()->addComponent<DistanceJoint2D>();
    d->setMaxDistanceOnly(maxOnly);
    distJoints.emplace_back(d);
    j = d;
  }
  j->setConnectedBody(to);
  j->setEnableCollision(true);
  // The update methods write the connected anchor themselves, so the joint must not compute its
  // own.
  j->setAutoConfigureConnectedAnchor(false);
  static_cast<DistanceJointBase2D*>(j)->setDistance(distance);
  joints.emplace_back(j);
  return j;
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(PinMuscle2D) {
  r.field("pinTo", &PinMuscle2D::pinTo);
  r.field("worldAnchorPower", &PinMuscle2D::worldAnchorPower);
  r.field("pinRotation", &PinMuscle2D::pinRotation);
  r.field("matchVelocityAmount", &PinMuscle2D::matchVelocityAmount);
  r.method("updateAnchors", &PinMuscle2D::updateAnchors);
  r.method("updateVelocity", &PinMuscle2D::updateVelocity);
  r.method("drop", &PinMuscle2D::drop);
  r.method("attach", &PinMuscle2D::attach);
}

// The attachment is resolved first because the PARENT case uses it as the joint's connected body.
void PinMuscle2D::start() {
  if (pinTo == PinTo::MUSCLEROOT || pinTo == PinTo::MUSCLEROOT_LOCAL) setAttachedToTarget(false);
  else if (pinTo == PinTo::PARENT) setAttachedToParent(false);
  // One joint holds a single point and leaves the body free to turn about it; a second, offset
  // joint fixes the angle as well.
  jointAmount = pinRotation ? 2 : 1;
  if (mode == Mode::RIGID || mode == Mode::SPRING) {
    // Stays null except for MUSCLEROOT_LOCAL and PARENT; for the other cases updateAnchors gives
    // the connected anchor in world coordinates.
    Rigidbody2D* to = nullptr;
    if (pinTo == PinTo::MUSCLEROOT_LOCAL) to = muscleRoot ? muscleRoot->rigidbody2D.get() : nullptr;
    else if (pinTo == PinTo::PARENT) to = attachTo.get();
    for (int i = 0; i < jointAmount; ++i) addJoint(to, mode == Mode::SPRING, mode == Mode::SPRING ? freeMoveSize : 0.0f, true);
  }
  updateAnchors();
}

void PinMuscle2D::fixedUpdate() {
  // A world pin keeps the anchors set in start or attach and does not follow its target
  // afterwards.
  if (pinTo == PinTo::WORLD) return;
  updateAnchors();
  updateVelocity();
}

void PinMuscle2D::updateAnchors() {
  // A relaxed muscle keeps its last anchors until attach brings them up to date.
  if (mode == Mode::NONE || mode == Mode::MOTOR || relaxed || !target) return;
  Transform* tt = target->transform();
  for (int i = 0; i < jointAmount && i < int(joints.size()); ++i) {
    // The first joint acts at the body's origin, the second at springDistance along its local y
    // axis.
    Vector2 a = i == 0 ? Vector2::zero() : Vector2(0, springDistance);
    // The same local point, but taken on the animated copy, is where the body should be pulled.
    Vector2 p(tt->transformPoint(Vector3(a.x, a.y, 0)));
    Vector2 c = p;
    bool worldPoint = false;
    if (pinTo == PinTo::MUSCLEROOT_LOCAL) {
      Transform* rootT = muscleRoot ? muscleRoot->transform() : nullptr;
      if (rootT) c = Vector2(rootT->inverseTransformPoint(Vector3(p.x, p.y, 0)));
    } else if (pinTo == PinTo::PARENT) {
      // Converted with the animated parent but applied to the physical one, so the body keeps the
      // animated offset wherever the physical parent is.
      if (targetAttachTo) c = Vector2(targetAttachTo->transform()->inverseTransformPoint(Vector3(p.x, p.y, 0)));
    } else {
      worldPoint = true;
      // Blends each axis between the body's own point and the target's. With x at 2 on the body, 6
      // on the target and a power of 0.25, the anchor lies at 2 * 0.75 + 6 * 0.25 = 3; a power of
      // 0 gives no pull on that axis.
      if (worldAnchorPower.x < 1 || worldAnchorPower.y < 1) {
        Vector2 q(transform()->transformPoint(Vector3(a.x, a.y, 0)));
        c = Vector2(q.x * (1 - worldAnchorPower.x) + p.x * worldAnchorPower.x,
                    q.y * (1 - worldAnchorPower.y) + p.y * worldAnchorPower.y);
      }
    }
    if (anchorFilter) {
      a = filtered(a);
      // A world point is mirrored about the animated copy's own axis: negating its x would send
      // it across the world's origin, and the moving physical root would drag it along.
      GameObject* axis = muscleRoot ? muscleRoot->targetTree.get() : nullptr;
      if (worldPoint && axis && anchorFilter->mode == MuscleRootFlip2D::Mode::FLIP_Y) {
        // Mirrored in the axis object's local space: with that object unrotated and unscaled at x
        // = 10, a point at 10.3 goes to 9.7, not to -10.3.
        Vector3 l = axis->transform()->inverseTransformPoint(Vector3(c.x, c.y, 0));
        c = Vector2(axis->transform()->transformPoint(Vector3(-l.x, l.y, l.z)));
      } else if (!worldPoint) {
        c = filtered(c);
      }
    }
    if (mode == Mode::RIGID) {
      if (i < int(distJoints.size()) && distJoints[size_t(i)]) {
        distJoints[size_t(i)]->setAnchor(a);
        distJoints[size_t(i)]->setConnectedAnchor(c);
      }
    } else if (i < int(springJoints.size()) && springJoints[size_t(i)]) {
      SpringJoint2D* s = springJoints[size_t(i)].get();
      s->setAnchor(a);
      s->setConnectedAnchor(c);
      // Measured after both anchors are set, so fading and break detection see the stretch of this
      // step, and measured once for both.
      float d = getJointDistance(s);
      applyFadeTo(s, d);
      if (muscleRoot && muscleRoot->pinsCanBrake) detectBreaking(s, d);
    }
  }
}

void PinMuscle2D::updateVelocity() {
  // A weakened pin stops copying velocity, since that would drive the body along its target
  // however soft the spring is.
  if (relaxed || weakenedTo < 1 || !rigidbody2d || !target || !target->rigidbody2d) return;
  Vector2 v = rigidbody2d->velocity();
  // The amount is the share of the target's velocity taken per call: from 2 towards 6 with 0.5
  // gives 4.
  rigidbody2d->setVelocity(Vector2::lerp(v, target->rigidbody2d->velocity(), matchVelocityAmount));
}

// Lets go without removing the joints, so that attach can enable the same ones again. A disabled
// muscle is left as it is.
void PinMuscle2D::drop() {
  if (!enabled()) return;
  relax();
  if (mode == Mode::RIGID)
    for (auto& j : distJoints) if (j) j->setEnabled(false);
  if (mode == Mode::SPRING)
    for (auto& j : springJoints) if (j) j->setEnabled(false);
}

void PinMuscle2D::attach() {
  if (!enabled()) return;
  // Must come before the updates below, which return at once while the muscle is relaxed.
  tense();
  for (auto& j : joints)
    if (j) j->setEnabled(true);
  // The target may have moved while the pin was dropped, so the anchors are brought to its present
  // pose at once.
  updateAnchors();
  updateVelocity();
  if (target) target->resetLastFixedPosition();
}

// The factor is stored even when the muscle is disabled or not a spring. Only the frequency
// changes here; with a fade mode set, the next updateAnchors applies the factor to the damping
// too.
void PinMuscle2D::weaken(float percent) {
  weakenedTo = percent;
  if (enabled() && mode == Mode::SPRING)
    for (auto& s : springJoints)
      if (s) s->setFrequency(frequency * percent);
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(RotationMuscle2D) {}

void RotationMuscle2D::start() {
  setAttachedToParent(false);
  // MOTOR mode drives a hinge that is already on the object and adds no joint; fixedUpdate then
  // leaves it alone.
  if (mode == Mode::MOTOR) {
    hingeJoint = getComponent<HingeJoint2D>();
    if (hingeJoint) {
      motorSettings.motorSpeed = 180;
      motorSettings.maxMotorTorque = 100;
      hingeJoint->setUseMotor(true);
      hingeJoint->setMotor(motorSettings);
    }
  }
  if (mode == Mode::RIGID || mode == Mode::SPRING) {
    // The angle is held relative to a parent body, so without one no joint is made, and the later
    // methods find an empty list.
    if (!attachTo) {
      Log::error(cat("Error on RotationMuscle, attachTo cannot be null:", gameObject()->name()));
      return;
    }
    addJoint(attachTo.get(), mode == Mode::SPRING, freeMoveSize, false);
  }
}

// Holds the angle by pulling the tip of a lever on this body to where the animated lever's tip
// lies in its parent's space. Using that local point on the physical parent copies the relative
// angle, not the world pose.
void RotationMuscle2D::fixedUpdate() {
  if (relaxed || !target || !targetAttachTo) return;
  if (mode != Mode::RIGID && mode != Mode::SPRING) return;
  Transform* tt = target->transform();
  anchor = Vector2(0, springDistance);
  Vector3 lever = tt->transformVector(Vector3(anchor.x, anchor.y, 0));
  // Turned before the position is added, so the jitter swings the tip about the target's origin
  // and not about the world's.
  if (applyJitter && !jitter.isZero()) lever = Quaternion::euler(0, 0, getJitterAmount()) * lever;
  Vector3 p = tt->position() + lever;
  Vector2 c(targetAttachTo->transform()->inverseTransformPoint(p));
  Vector2 a = filtered(anchor);
  // Both anchors are local points, so both pass through the same filter; mirroring only one would
  // pull the lever to the wrong side.
  c = filtered(c);
  if (mode == Mode::RIGID) {
    if (!distJoints.empty() && distJoints[0]) {
      distJoints[0]->setAnchor(a);
      distJoints[0]->setConnectedAnchor(c);
    }
  } else if (!springJoints.empty() && springJoints[0]) {
    SpringJoint2D* s = springJoints[0].get();
    s->setAnchor(a);
    s->setConnectedAnchor(c);
    float d = getJointDistance(s);
    applyFadeTo(s, d);
    if (muscleRoot && muscleRoot->musclesCanBrake) detectBreaking(s, d);
  }
}

// Gives relax and tense the one joint to switch; null in the other modes and before start has
// added a joint.
Joint2D* RotationMuscle2D::modeJoint() const {
  if (mode == Mode::RIGID && !distJoints.empty()) return distJoints[0].get();
  if (mode == Mode::SPRING && !springJoints.empty()) return springJoints[0].get();
  return nullptr;
}

void RotationMuscle2D::relax() {
  // The base call sets the shared state; the joint must go off as well, or it would keep pulling
  // towards its last anchors.
  Muscle2D::relax();
  if (Joint2D* j = modeJoint()) j->setEnabled(false);
}

void RotationMuscle2D::tense() {
  Muscle2D::tense();
  if (Joint2D* j = modeJoint()) j->setEnabled(true);
}

// Scales the base values, so calls do not add up: with a frequency of 4, two calls with 0.5 both
// give 2, and a call with 1 restores 4. Unlike the pin's version, it changes the damping at once
// and does not check whether the muscle is enabled.
void RotationMuscle2D::weaken(float percent) {
  weakenedTo = percent;
  if (mode == Mode::SPRING && !springJoints.empty() && springJoints[0]) {
    springJoints[0]->setDampingRatio(dampingRatio * percent);
    springJoints[0]->setFrequency(frequency * percent);
  }
}
