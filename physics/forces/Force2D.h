#pragma once
// A push on bodies: once (an impulse, called by scene events and animations) or repeated every
// few seconds for a while, along the object's up vector or a fixed direction, at the bodies'
// centres or at the force object (so they also turn). The torque form turns instead.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/core/VariedValue.h"
#include "framework/core/VariedVectors.h"

class Force2D : public engine::Behaviour {
  TW_CLASS(Force2D, engine::Behaviour)
public:
  enum class Type { REPEATED = 0, IMPULSE = 1 };
  enum class Position { CENTER_OF_TARGET = 0, CENTER_OF_FORCE_OBJECT = 1 };

  engine::Ref<engine::Rigidbody2D> target;
  std::vector<engine::Ref<engine::Rigidbody2D>> targets;
  engine::Ref<engine::Rigidbody2D> counterForceTarget;  // gets the opposite push
  bool recursive = false;                               // every body under the target
  Type mode = Type::IMPULSE;
  float amount = 0;
  float multiply = 1;
  engine::Vector2 multiplyVelocityBeforeApply = engine::Vector2(1, 1);
  VariedValue randomAmount;
  float repeatTime = 0;       // seconds a repetition lasts; 0: until stopped
  float repeatFrequency = 0;  // seconds between applications
  engine::Vector3 fixedDirection;
  bool inverseDirection = false;
  bool fixRotationWhileApply = false;
  bool recordDirectionOnRepeatStart = false;
  bool limitVelocityDirectionRecursive = false;
  float randomDirectionAmount = 0;
  VariedVector3 randomDirection;
  Position applyTo = Position::CENTER_OF_TARGET;
  // Run time.
  float lastApplyTime = -1e9f;
  std::vector<engine::Ref<engine::Rigidbody2D>> childBodies;
  engine::Vector2 repeatStartDir;

  void start() override;
  void fixedUpdate() override;

  void setAsRepeated();
  void setAsImpulse() { mode = Type::IMPULSE; }
  void stopRepeating();
  void setAsRepeatedDelayed(float delay, float time);
  void impulse(float customAmount);
  void multiplyVelocities();

  virtual void apply(float a);
  virtual void applyToTarget(engine::Vector2 force);

protected:
  void findTargets();
  // Every body set to receive the push.
  std::vector<engine::Rigidbody2D*> receivers() const;

private:
  bool _childBodiesFound = false;
};

class Torque2D : public Force2D {
  TW_CLASS(Torque2D, Force2D)
public:
  void start() override;
  void apply(float a) override;
};
