#pragma once
// Small continuous forces of level designs: a push from shaking the device, a sine-wave push,
// a velocity synchroniser and a booster that turns a body to match another's motion.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody2D.h"

// The change of the device's acceleration pushes the body: x sideways, z upwards.
class AccelerometerForce2D : public engine::Behaviour {
  TW_CLASS(AccelerometerForce2D, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody2D> target;
  float maximumForce = 100;
  float accelerationForceMultiplier = 100;
  engine::Vector3 prevAcceleration;

  void start() override;
  void fixedUpdate() override;
  // One step with the given device acceleration (what fixedUpdate reads from the input).
  void step(engine::Vector3 deviceAcceleration);
};

// Adds direction x power x (center + sin((now - awakeTime) x pi x speed) - (1 - center)) each step.
class PhysicsMovementGeneratorSin : public engine::Behaviour {
  TW_CLASS(PhysicsMovementGeneratorSin, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody2D> rigidbody2d;  // own body when unset
  engine::Vector2 direction = engine::Vector2(1, 0);
  float power = 1;
  float center = 0;
  float speed = 1;
  float bias = 0;
  float awakeTime = 0;

  void awake() override;
  void fixedUpdate() override;
  // The force of the step at game time t.
  engine::Vector2 forceAt(float t) const;
};

// For a while, pulls the targets' velocities towards a target velocity each step.
class VelocitySync2D : public engine::Behaviour {
  TW_CLASS(VelocitySync2D, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::Rigidbody2D>> targets;
  engine::Vector2 targetVelocity;
  bool syncAngularVelocity = false;
  float targetAngularVelocity = 0;
  float smooth = 0;         // the weight each body keeps of its own velocity
  float angularSmooth = 0;
  float applyTime = 0;      // seconds a sync lasts; 0: apply() does nothing
  float applyStartTime = 0;
  bool applying = false;

  void apply();
  void stopApplying() { applying = false; }
  void fixedUpdate() override;
};

// Turns the target so that its motion along its right vector matches another body's.
class VectorAngularVelocityBooster2D : public engine::Behaviour {
  TW_CLASS(VectorAngularVelocityBooster2D, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody2D> target;  // own body when unset
  engine::Ref<engine::Rigidbody2D> calculateFrom;
  bool enabled = true;
  float minMagnitude = 0;
  float addForce = 0;
  bool disableWhenMinMagnitudeReached = false;

  void awake() override;
  void fixedUpdate() override;
  void enable();
};
