#pragma once
// A minimal 3D body of our own (no 3D engine): a point mass at its transform's origin that the
// physics step integrates (semi-implicit Euler) under gravity, forces and drag. Its sphere
// colliders are kept out of the walls (colliders without a moving body) and of other bodies'
// spheres; nothing else about it collides.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
class World3D;
}

// How addForce is taken: Force (N, over the step), Acceleration (m/s^2, over the step, mass
// ignored), Impulse (N s, at once) and VelocityChange (m/s, at once, mass ignored).
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Behaviour {
  TW_CLASS(Rigidbody, Behaviour)
public:
  ~Rigidbody() override;

  // The transform's world position.
  Vector3 position() const;
  void setPosition(Vector3 p);
  Vector3 velocity() const { return _velocity; }
  void setVelocity(Vector3 v) { _velocity = v; }
  float mass() const { return _mass; }
  // Clamped to a small positive minimum.
  void setMass(float m);
  bool useGravity() const { return _useGravity; }
  void setUseGravity(bool on) { _useGravity = on; }
  // A kinematic body is not moved by the step.
  bool isKinematic() const { return _isKinematic; }
  void setIsKinematic(bool on) { _isKinematic = on; }
  // Each step v *= 1 / (1 + dt * drag).
  float drag() const { return _drag; }
  void setDrag(float d) { _drag = d < 0 ? 0 : d; }

  // Takes effect at the next physics step.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);

  void onEnable() override;
  void onDisable() override;

private:
  friend class detail::World3D;
  void integrate(float dt, Vector3 gravity);

  Vector3 _velocity;
  float _mass = 1.0f;
  bool _useGravity = true;
  bool _isKinematic = false;
  float _drag = 0.0f;
  Vector3 _force;          // accumulated, N
  Vector3 _acceleration;   // accumulated, m/s^2
  Vector3 _velocityChange; // accumulated, m/s
  bool _registered = false;
};

}  // namespace engine
