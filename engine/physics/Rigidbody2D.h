#pragma once
// A 2D body simulated by the physics module. The colliders on its object and below it (up to
// the next body) give it shape. Its pose follows the simulation: after each step the body
// writes its position and rotation to its transform; writing the transform (or an ancestor's)
// teleports the body before the next step.
//
// Without a Physics2DModule the component is inert: it keeps its settings, its pose is the
// transform's, and it joins the simulation when a module is created.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

class Collider2D;
namespace detail {
struct BodyLink;
class World2D;
}  // namespace detail

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Axes the simulation may not move. Box2D only fixes rotation; a frozen x or y has its
// velocity component zeroed before each step and its coordinate put back after it, so the
// body acts as infinitely heavy along that axis only approximately (contacts may still push
// it within a step).
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return RigidbodyConstraints2D(int(a) | int(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return RigidbodyConstraints2D(int(a) & int(b));
}
constexpr bool hasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) { return (int(set) & int(flag)) == int(flag); }

enum class ForceMode2D { Force = 0, Impulse = 1 };
// Continuous makes the body a Box2D bullet (swept against other moving bodies too).
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class RigidbodySleepMode2D { NeverSleep = 0, StartAwake = 1, StartAsleep = 2 };
// Kept for scene data: poses are written to the transforms at every step, nothing is interpolated.
enum class RigidbodyInterpolation2D { None = 0, Interpolate = 1, Extrapolate = 2 };

class Rigidbody2D : public Behaviour {
  TW_CLASS(Rigidbody2D, Behaviour)
public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return _bodyType; }
  // Switching keeps an explicitly set mass.
  void setBodyType(RigidbodyType2D type);
  bool isKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
  // Kinematic, or dynamic when false.
  void setIsKinematic(bool kinematic);
  // A body that is not simulated has no contacts and does not move; its joints rest.
  bool simulated() const { return _simulated; }
  void setSimulated(bool on);

  // World pose of the body (its transform's origin), rotation in degrees counter-clockwise.
  // Setting them moves the body at once; the transform follows after the next step (a write
  // to the transform before that step is ignored: the body leads).
  Vector2 position() const;
  void setPosition(Vector2 p);
  float rotation() const;
  void setRotation(float degrees);
  // Physics moves: the body reaches the pose over the next step, pushing what is in the way,
  // with its previous velocity restored afterwards. For kinematic and dynamic bodies.
  void movePosition(Vector2 p);
  void moveRotation(float degrees);

  Vector2 velocity() const;
  void setVelocity(Vector2 v);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);

  float gravityScale() const { return _gravityScale; }
  void setGravityScale(float s);
  // Box2D damping: every step v *= 1 / (1 + dt * drag), and likewise for the angular velocity.
  float drag() const { return _drag; }
  void setDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void setAngularDrag(float d);

  // Mass in kg. Set explicitly (useAutoMass off, the default) it is kept whatever the shapes,
  // and the inertia scales with it; with useAutoMass it is the colliders' area times density.
  float mass() const;
  void setMass(float m);
  bool useAutoMass() const { return _useAutoMass; }
  void setUseAutoMass(bool on);
  // Rotational inertia about the centre of mass; from the shapes unless set. A body without
  // shapes has the inertia of a disc of radius 0.5 with its mass.
  float inertia() const;
  void setInertia(float i);
  // Local centre of mass (body frame, unscaled); the shapes' centroid unless set.
  Vector2 centerOfMass() const;
  void setCenterOfMass(Vector2 local);
  void resetCenterOfMass();
  Vector2 worldCenterOfMass() const;

  RigidbodyConstraints2D constraints() const { return _constraints; }
  void setConstraints(RigidbodyConstraints2D c);
  bool freezeRotation() const { return hasFlag(_constraints, RigidbodyConstraints2D::FreezeRotation); }
  void setFreezeRotation(bool on);
  CollisionDetectionMode2D collisionDetection() const { return _collisionDetection; }
  void setCollisionDetection(CollisionDetectionMode2D mode);
  RigidbodySleepMode2D sleepMode() const { return _sleepMode; }
  void setSleepMode(RigidbodySleepMode2D mode);
  RigidbodyInterpolation2D interpolation() const { return _interpolation; }
  void setInterpolation(RigidbodyInterpolation2D mode) { _interpolation = mode; }

  bool isAwake() const;
  void wakeUp();
  void sleep();

  // World point -> local (body frame) and back; vectors likewise (rotation only).
  Vector2 getPoint(Vector2 worldPoint) const;
  Vector2 getRelativePoint(Vector2 localPoint) const;
  Vector2 getVector(Vector2 worldVector) const;
  Vector2 getRelativeVector(Vector2 localVector) const;
  // Velocity of the body at a world point (linear plus angular part).
  Vector2 getPointVelocity(Vector2 worldPoint) const;

  // Forces act during the next step; impulses change the velocity now. Ignored while inert.
  void addForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void addRelativeForce(Vector2 localForce, ForceMode2D mode = ForceMode2D::Force);
  void addForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // The material of colliders that have none of their own.
  const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return _material; }
  void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> m);

  // Colliders that give this body its shape.
  std::vector<Collider2D*> attachedColliders() const;
  // Whether the body is in a physics world (enabled, active and a module exists).
  bool isAttached() const { return _link != nullptr; }

  void onEnable() override;
  void onDisable() override;

private:
  friend class detail::World2D;
  void setConstraintsInt(int c) { setConstraints(RigidbodyConstraints2D(c)); }
  int constraintsInt() const { return int(_constraints); }

  RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
  bool _simulated = true;
  float _mass = 1.0f;
  bool _useAutoMass = false;
  float _inertia = -1.0f;  // below 0: from the shapes
  bool _customCenter = false;
  Vector2 _centerOfMass;
  float _gravityScale = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  RigidbodyConstraints2D _constraints = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D _collisionDetection = CollisionDetectionMode2D::Discrete;
  RigidbodySleepMode2D _sleepMode = RigidbodySleepMode2D::StartAwake;
  RigidbodyInterpolation2D _interpolation = RigidbodyInterpolation2D::None;
  std::shared_ptr<PhysicsMaterial2D> _material;
  // State kept while no simulation holds it.
  Vector2 _velocity;
  float _angularVelocity = 0.0f;
  detail::BodyLink* _link = nullptr;
};

}  // namespace engine
