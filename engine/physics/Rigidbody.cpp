/*
 * Gathers forces between steps and turns them into velocity and movement once per step, writing
 * straight to the transform. Enabling joins the current 3D world, disabling or destruction leaves
 * it, and without a world neither does anything.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/detail/World3D.h"
#include "engine/reflect/Registry.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::setPosition(Vector3 p) { transform()->setPosition(p); }

// The floor keeps the divisions by mass finite.
void Rigidbody::setMass(float m) { _mass = std::max(m, 1e-7f); }

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _force += force; break;
    case ForceMode::Acceleration: _acceleration += force; break;
    // Divided by the mass at the time of the call, whereas a Force is divided in integrate() and
    // so uses the mass at the step.
    case ForceMode::Impulse: _velocityChange += force / _mass; break;
    case ForceMode::VelocityChange: _velocityChange += force; break;
  }
}

void Rigidbody::integrate(float dt, Vector3 gravity) {
  Vector3 force = _force, accel = _acceleration, dv = _velocityChange;
  // Cleared before the kinematic test, so pushes on a kinematic body do not pile up and launch it
  // once it is released.
  _force = _acceleration = _velocityChange = Vector3::zero();
  if (_isKinematic) return;
  Vector3 a = force / _mass + accel;
  if (_useGravity) a += gravity;
  // Accelerations scale with dt, but `dv` applies whole. From rest with a = -10, dt = 0.02 and no
  // drag, velocity becomes -0.2 and the next line moves the body by -0.004, using the new
  // velocity.
  _velocity = (_velocity + dv + a * dt) * (1.0f / (1.0f + dt * _drag));
  transform()->setPosition(transform()->position() + _velocity * dt);
}

void Rigidbody::onEnable() {
  if (detail::World3D* w = detail::World3D::current()) w->add(this);
}

void Rigidbody::onDisable() {
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

TW_REGISTER(Rigidbody) {
  r.property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
  r.property("mass", &Rigidbody::mass, &Rigidbody::setMass);
  r.property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity);
  r.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic);
  r.property("drag", &Rigidbody::drag, &Rigidbody::setDrag);
}

}  // namespace engine
