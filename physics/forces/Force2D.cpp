/*
 * Turns a set of options into pushes on one or more bodies. start() settles the receivers; after
 * that fixedUpdate() in repeated mode, or a call to impulse(), leads to apply(), which works out
 * direction and size and passes the vector to applyToTarget(). That method pushes the receivers,
 * gives the counter body the opposite force and can trim sideways velocity. The mode field alone
 * decides whether fixedUpdate() pushes, and the torque form replaces apply().
 */
#include "physics/forces/Force2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Force2D) {
  r.field("target", &Force2D::target);
  r.field("targets", &Force2D::targets);
  r.field("counterForceTarget", &Force2D::counterForceTarget);
  r.field("recursive", &Force2D::recursive);
  r.field("mode", &Force2D::mode);
  r.field("amount", &Force2D::amount);
  r.field("multiply", &Force2D::multiply);
  r.field("multiplyVelocityBeforeApply", &Force2D::multiplyVelocityBeforeApply);
  r.field("randomAmount", &Force2D::randomAmount);
  r.field("repeatTime", &Force2D::repeatTime);
  r.field("repeatFrequency", &Force2D::repeatFrequency);
  r.field("fixedDirection", &Force2D::fixedDirection);
  r.field("inverseDirection", &Force2D::inverseDirection);
  r.field("fixRotationWhileApply", &Force2D::fixRotationWhileApply);
  r.field("recordDirectionOnRepeatStart", &Force2D::recordDirectionOnRepeatStart);
  r.field("limitVelocityDirectionRecursive", &Force2D::limitVelocityDirectionRecursive);
  r.field("randomDirectionAmount", &Force2D::randomDirectionAmount);
  r.field("randomDirection", &Force2D::randomDirection);
  r.field("applyTo", &Force2D::applyTo);
  r.method("setAsRepeated", &Force2D::setAsRepeated);
  r.method("setAsImpulse", &Force2D::setAsImpulse);
  r.method("stopRepeating", &Force2D::stopRepeating);
  r.method("impulse", &Force2D::impulse);
  r.method("multiplyVelocities", &Force2D::multiplyVelocities);
}

TW_REGISTER(Torque2D) {}

namespace {
Vector2 xy(Vector3 v) { return {v.x, v.y}; }
float now() { return float(Time::time()); }
}  // namespace

void Force2D::findTargets() {
  // With no target set, the body on this object is used, or failing that the one on its parent.
  if (!target) {
    Rigidbody2D* own = gameObject()->getComponent<Rigidbody2D>();
    if (!own && gameObject()->parent()) own = gameObject()->parent()->getComponent<Rigidbody2D>();
    target = Ref<Rigidbody2D>(own);
  }
  // Replaces whatever targets held with the bodies found, then empties target so that receivers()
  // draws on the list alone.
  if (recursive && target) {
    targets.clear();
    childBodies.clear();
    for (Rigidbody2D* b : target->gameObject()->getComponentsInChildren<Rigidbody2D>(true)) {
      targets.emplace_back(b);
      childBodies.emplace_back(b);
    }
    _childBodiesFound = true;
    target = Ref<Rigidbody2D>();
  }
}

void Force2D::start() {
  findTargets();
  if (mode == Type::REPEATED) setAsRepeated();
}

void Force2D::fixedUpdate() {
  // lastApplyTime starts far in the past, so the first push comes without waiting. A frequency of
  // 0 pushes on each fixed step as the clock moves on.
  if (mode == Type::REPEATED && now() - lastApplyTime > repeatFrequency) apply(amount);
}

void Force2D::setAsRepeated() {
  mode = Type::REPEATED;
  multiplyVelocities();
  // The end of a repetition is just a delayed change of mode; with a repeatTime of 0 it runs until
  // stopRepeating().
  if (repeatTime > 0) invoke("setAsImpulse", repeatTime);
  if (recordDirectionOnRepeatStart) {
    repeatStartDir = xy(transform()->up());
    Log::info(cat("DIR ", repeatStartDir.x, ", ", repeatStartDir.y));
  }
}

void Force2D::stopRepeating() {
  // A pending end left in place would cut short a repetition started later.
  cancelInvoke("setAsImpulse");
  mode = Type::IMPULSE;
}

void Force2D::setAsRepeatedDelayed(float delay, float time) {
  // A time of 0 or less keeps the present repeatTime; a positive one stays in force for later
  // repetitions too.
  if (time > 0) repeatTime = time;
  invoke("setAsRepeated", delay);
}

void Force2D::impulse(float customAmount) {
  multiplyVelocities();
  // 0 stands for the configured amount, so it cannot be used to ask for an empty push.
  apply(customAmount != 0 ? customAmount : amount);
}

std::vector<Rigidbody2D*> Force2D::receivers() const {
  std::vector<Rigidbody2D*> out;
  if (Rigidbody2D* t = target.get()) out.push_back(t);
  for (const Ref<Rigidbody2D>& r : targets)
    if (Rigidbody2D* b = r.get()) out.push_back(b);
  return out;
}

void Force2D::multiplyVelocities() {
  if (multiplyVelocityBeforeApply == Vector2(1, 1)) return;
  for (Rigidbody2D* b : receivers()) {
    Vector2 v = b->velocity();
    b->setVelocity({v.x * multiplyVelocityBeforeApply.x, v.y * multiplyVelocityBeforeApply.y});
  }
}

void Force2D::apply(float a) {
  Vector2 d = xy(transform()->up());
  // The recorded direction keeps a repetition on its first course even if the object turns
  // meanwhile. A nonzero fixedDirection overrides it, and inverseDirection then flips whichever
  // was chosen.
  if (mode == Type::REPEATED && recordDirectionOnRepeatStart) d = repeatStartDir;
  if (fixedDirection != Vector3()) d = xy(fixedDirection);
  if (inverseDirection) d = -d;
  if (randomDirectionAmount > 0) d = d * (1 - randomDirectionAmount) + xy(randomDirection.value());
  // The random part is added before scaling: an amount of 10, a draw of 2 and a multiply of 3 give
  // 36. The direction is not normalized here, so its length scales the push as well.
  applyToTarget(d * ((randomAmount.value() + a) * multiply));
  lastApplyTime = now();
}

void Force2D::applyToTarget(Vector2 force) {
  const bool atObject = applyTo == Position::CENTER_OF_FORCE_OBJECT;
  const Vector2 at = xy(transform()->position());
  auto push = [&](Rigidbody2D* b, Vector2 f) {
    if (atObject) b->addForceAtPosition(f, at);
    else b->addForce(f);
  };
  for (Rigidbody2D* b : receivers()) push(b, force);
  if (Rigidbody2D* counter = counterForceTarget.get()) push(counter, -force);
  if (fixRotationWhileApply)
    for (Rigidbody2D* b : receivers()) b->setAngularVelocity(0);
  if (limitVelocityDirectionRecursive) {
    // The search is done once and kept, so bodies added below the target later are not limited.
    if (!_childBodiesFound) {
      _childBodiesFound = true;
      childBodies.clear();
      if (Rigidbody2D* t = target.get())
        for (Rigidbody2D* b : t->gameObject()->getComponentsInChildren<Rigidbody2D>(true)) childBodies.emplace_back(b);
    }
    // A push of no length has no direction to keep.
    float len = force.magnitude();
    if (len > 0) {
      Vector2 n = force / len;
      // Keeps only the part of the velocity along the push: (3,4) with a push along (1,0) becomes
      // (3,0). Motion against the push lies on the same line and is kept.
      for (const Ref<Rigidbody2D>& r : childBodies)
        if (Rigidbody2D* b = r.get()) b->setVelocity(n * Vector2::dot(b->velocity(), n));
    }
  }
}

void Torque2D::start() {
  // Settled before the base start(), which may already begin a repetition.
  if (applyTo == Position::CENTER_OF_FORCE_OBJECT) {
    Log::error("Torque to off center is not suported by physics engine, using center torque instead...");
    applyTo = Position::CENTER_OF_TARGET;
  }
  Force2D::start();
}

void Torque2D::apply(float a) {
  // Takes the amount as it is; direction, randomAmount and multiply have no part in the torque.
  if (Rigidbody2D* t = target.get()) t->addTorque(a);
}
