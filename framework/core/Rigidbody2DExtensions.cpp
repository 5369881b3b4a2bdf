/*
 * Each function turns its request into velocity or force calls on the body it is given, and a null
 * body is ignored. The longer explosion overload runs the shorter one first and then adds its own
 * vertical force.
 */
#include "framework/core/Rigidbody2DExtensions.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

void Rigidbody2DExtensions::stopMovement(Rigidbody2D* body) {
  if (!body) return;
  body->setVelocity(Vector2::zero());
  body->setAngularVelocity(0);
}

void Rigidbody2DExtensions::stopVelocity(Rigidbody2D* body) {
  if (body) body->setVelocity(Vector2::zero());
}

void Rigidbody2DExtensions::stopRotation(Rigidbody2D* body) {
  if (body) body->setAngularVelocity(0);
}

void Rigidbody2DExtensions::AddTorqueAtPosition(Rigidbody2D* body, float torque, Vector2 p) {
  if (!body) return;
  // The opposite forces cancel as a push and add as a turn: each has an arm of 1, so a torque of 3
  // gives a moment of 6.
  body->addForceAtPosition({torque, 0}, {p.x, p.y - 1});
  body->addForceAtPosition({-torque, 0}, {p.x, p.y + 1});
}

void Rigidbody2DExtensions::AddExplosionForce(Rigidbody2D* body, float force, Vector3 center, float radius) {
  if (!body || radius <= 0) return;
  Vector3 d = body->transform()->position() - center;
  float distance = d.magnitude();
  float k = 1 - distance / radius;
  // At distance 0 there is no direction, and the division below would fail.
  if (k <= 0 || distance == 0) return;
  // With radius 4 and distance 1, k is 0.75.
  Vector3 push = d / distance * (force * k);
  body->addForce({push.x, push.y});
}

void Rigidbody2DExtensions::AddExplosionForce(Rigidbody2D* body, float force, Vector3 center, float radius,
                                              float upliftModifier) {
  if (!body) return;
  AddExplosionForce(body, force, center, radius);
  if (radius > 0) body->addForce({0, force * (1 - upliftModifier / radius)});
}
