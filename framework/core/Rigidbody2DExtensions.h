#pragma once
// Static operations on 2D bodies: stopping, a torque couple about a point and an explosion push.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody2D;
}

class Rigidbody2DExtensions {
public:
  // Velocity and angular velocity 0.
  static void stopMovement(engine::Rigidbody2D* body);
  static void stopVelocity(engine::Rigidbody2D* body);
  static void stopRotation(engine::Rigidbody2D* body);
  // A force couple: (torque, 0) one unit below the point and (-torque, 0) one unit above it,
  // so a positive torque turns the body counter-clockwise.
  static void AddTorqueAtPosition(engine::Rigidbody2D* body, float torque, engine::Vector2 position);
  // Pushes away from the centre with force x (1 - distance / radius); nothing at the radius or
  // beyond. The distance is measured in 3D, the body's depth included.
  static void AddExplosionForce(engine::Rigidbody2D* body, float force, engine::Vector3 center, float radius);
  // The same, then an upward force x (1 - upliftModifier / radius) whatever the distance.
  static void AddExplosionForce(engine::Rigidbody2D* body, float force, engine::Vector3 center, float radius,
                                float upliftModifier);
};
