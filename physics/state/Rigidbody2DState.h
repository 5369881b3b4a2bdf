#pragma once
// Records one 2D body's pose, velocities and kinematic flag and puts them back on request, so
// a level can be replayed without reloading it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody2D;
}

class Rigidbody2DState : public engine::Behaviour {
  TW_CLASS(Rigidbody2DState, engine::Behaviour)
public:
  // The body recorded; the body on this object when left empty.
  engine::Ref<engine::Rigidbody2D> target;
  // Record once at creation.
  bool recordOnStart = true;
  // Which recorded values a restore puts back (all of them are always recorded).
  bool recordPosition = true;
  bool recordRotation = true;
  bool recordKinematic = true;
  // A restore brings the body back at rest instead of with its recorded velocities.
  bool zeroVelocities = false;
  // A record exists.
  bool recorded = false;
  // The recorded world pose of the body's transform.
  engine::Vector3 position;
  engine::Quaternion rotation;
  // The recorded velocity and angular velocity (degrees per second).
  engine::Vector2 velocity;
  float angularVelocity = 0.0f;
  // The recorded kinematic flag.
  bool kinematic = false;

  void awake() override;

  virtual void recordState();
  virtual void returnState();

protected:
  engine::Rigidbody2D* body() const { return target.get(); }
};
