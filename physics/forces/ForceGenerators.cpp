/*
 * Acts on bodies in the fixed step from four independent sources: changes in device acceleration,
 * a sine wave, a timed pull towards set velocities, and a torque given when relative motion is too
 * small. The first two work for as long as they have a body. The other two depend on a flag:
 * apply() opens a time window that fixedUpdate() closes, and enable() arms the booster, which can
 * disarm itself once enough motion is measured.
 */
#include "physics/forces/ForceGenerators.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(AccelerometerForce2D) {
  r.field("target", &AccelerometerForce2D::target);
  r.field("maximumForce", &AccelerometerForce2D::maximumForce);
  r.field("accelerationForceMultiplier", &AccelerometerForce2D::accelerationForceMultiplier);
}

TW_REGISTER(PhysicsMovementGeneratorSin) {
  r.field("rigidbody2d", &PhysicsMovementGeneratorSin::rigidbody2d);
  r.field("direction", &PhysicsMovementGeneratorSin::direction);
  r.field("power", &PhysicsMovementGeneratorSin::power);
  r.field("center", &PhysicsMovementGeneratorSin::center);
  r.field("speed", &PhysicsMovementGeneratorSin::speed);
  r.field("bias", &PhysicsMovementGeneratorSin::bias);
}

TW_REGISTER(VelocitySync2D) {
  r.field("targets", &VelocitySync2D::targets);
  r.field("targetVelocity", &VelocitySync2D::targetVelocity);
  r.field("syncAngularVelocity", &VelocitySync2D::syncAngularVelocity);
  r.field("targetAngularVelocity", &VelocitySync2D::targetAngularVelocity);
  r.field("smooth", &VelocitySync2D::smooth);
  r.field("angularSmooth", &VelocitySync2D::angularSmooth);
  r.field("applyTime", &VelocitySync2D::applyTime);
  r.method("apply", &VelocitySync2D::apply);
  r.method("stopApplying", &VelocitySync2D::stopApplying);
}

TW_REGISTER(VectorAngularVelocityBooster2D) {
  r.field("target", &VectorAngularVelocityBooster2D::target);
  r.field("calculateFrom", &VectorAngularVelocityBooster2D::calculateFrom);
  r.field("enabled", &VectorAngularVelocityBooster2D::enabled);
  r.field("minMagnitude", &VectorAngularVelocityBooster2D::minMagnitude);
  r.field("addForce", &VectorAngularVelocityBooster2D::addForce);
  r.field("disableWhenMinMagnitudeReached", &VectorAngularVelocityBooster2D::disableWhenMinMagnitudeReached);
  r.method("enable", &VectorAngularVelocityBooster2D::enable);
}

namespace {
// The device's acceleration as the game reads it: (x, z, y).
Vector3 deviceAcceleration() {
  Vector3 a = Input::acceleration();
  return {a.x, a.z, a.y};
}
float now() { return float(Time::time()); }
}  // namespace

// Starting from the present reading keeps the first step from seeing the whole acceleration as a
// sudden change.
void AccelerometerForce2D::start() { prevAcceleration = deviceAcceleration(); }

void AccelerometerForce2D::fixedUpdate() { step(deviceAcceleration()); }

void AccelerometerForce2D::step(Vector3 acceleration) {
  // The push follows the change between two steps, so a device held steady at any tilt gives none.
  Vector3 d = (acceleration - prevAcceleration) * accelerationForceMultiplier;
  prevAcceleration = acceleration;
  // The limit is on the length of all three components, though only x and y are applied. With a
  // maximum of 2.5, (3,0,4) shrinks to (1.5,0,2) and pushes by (1.5,0).
  if (d.magnitude() > maximumForce) d = d.normalized() * maximumForce;
  if (Rigidbody2D* t = target.get()) t->addForce({d.x, d.y});
}

void PhysicsMovementGeneratorSin::awake() {
  if (!rigidbody2d) rigidbody2d = Ref<Rigidbody2D>(gameObject()->getComponent<Rigidbody2D>());
  // A positive bias moves the start of the wave later.
  awakeTime = now() + bias;
}

Vector2 PhysicsMovementGeneratorSin::forceAt(float t) const {
  // Equals the sine plus 2 * center - 1. A center of 0.5 swings evenly from -1 to 1, while 1 gives
  // 0 to 2 and so never pushes backwards along direction. A speed of 1 takes 2 seconds per wave.
  float wave = center + std::sin((t - awakeTime) * std::numbers::pi_v<float> * speed) - (1 - center);
  return direction * (power * wave);
}

void PhysicsMovementGeneratorSin::fixedUpdate() {
  if (Rigidbody2D* b = rigidbody2d.get()) b->addForce(forceAt(now()));
}

void VelocitySync2D::apply() {
  if (applyTime <= 0) return;
  // A call during a running window starts its time afresh.
  applyStartTime = now();
  applying = true;
}

void VelocitySync2D::fixedUpdate() {
  if (!applying) return;
  if (now() > applyStartTime + applyTime) {
    applying = false;
    return;
  }
  for (const Ref<Rigidbody2D>& r : targets) {
    Rigidbody2D* b = r.get();
    if (!b) continue;
    Vector2 v = b->velocity();
    // smooth is the share of the difference kept per fixed step: 0 jumps to the target at once, 1
    // changes nothing, and 0.9 takes a velocity of 10 towards 0 by way of 9 and 8.1.
    b->setVelocity(targetVelocity + (v - targetVelocity) * smooth);
    if (syncAngularVelocity) {
      float w = b->angularVelocity();
      b->setAngularVelocity(targetAngularVelocity + (w - targetAngularVelocity) * angularSmooth);
    }
  }
}

void VectorAngularVelocityBooster2D::awake() {
  if (!target) target = Ref<Rigidbody2D>(gameObject()->getComponent<Rigidbody2D>());
}

void VectorAngularVelocityBooster2D::fixedUpdate() {
  Rigidbody2D* t = target.get();
  Rigidbody2D* from = calculateFrom.get();
  if (!enabled || !t || !from) return;
  Vector3 right3 = t->transform()->right();
  Vector2 r(right3.x, right3.y);
  // Measures how fast calculateFrom moves relative to the target along the target's own right
  // axis, so the result turns with the body.
  float d = Vector2::dot(r, from->velocity()) - Vector2::dot(r, t->velocity());
  const std::string& name = gameObject()->name();
  if (std::fabs(d) < minMagnitude) {
    // The torque has the opposite sign to d: with addForce 5, a d of 0.2 gives -5. A d of exactly
    // 0 gives +5, so a pair at rest is set turning too.
    if (addForce > 0) t->addTorque(d > 0 ? -addForce : addForce);
    Log::info(cat("AngularVelocity of ", name, " boosted from ", d));
  } else {
    // With this option the booster stops at the first sufficient reading and stays off until
    // enable(); without it the check goes on each step.
    if (disableWhenMinMagnitudeReached) enabled = false;
    Log::info(cat("No AngularVelocity boost needed for ", name, " with ", d));
  }
}

void VectorAngularVelocityBooster2D::enable() {
  enabled = true;
  Log::info(cat("VectorAngularVelocity boosting enabled for ", gameObject()->name()));
}
