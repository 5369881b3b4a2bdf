#pragma once
// Base of the 2D joints. A joint ties the Rigidbody2D on its own object to `connectedBody`,
// or to a fixed world point when there is none. The component keeps its whole configuration;
// the solver joint is (re)made lazily before the next step whenever something structural
// changed (bodies, axis), has its anchors rewritten in place when only they moved (hinge,
// distance and spring joints), and is tuned in place for the rest (limits, motors, springs).
//
// A joint is inert while its own body or a set connected body is missing or not simulated;
// a joint whose connected body was destroyed stays inert until another one is connected.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class Rigidbody2D;
namespace detail {
struct JointBuild;
struct JointLink;
class World2D;
}  // namespace detail

class Joint2D : public Behaviour {
  TW_CLASS(Joint2D, Behaviour)
public:
  Joint2D();
  ~Joint2D() override;

  // The other body; none ties the joint to the world.
  Rigidbody2D* connectedBody() const { return _connectedBody.get(); }
  void setConnectedBody(Rigidbody2D* body);
  // Whether the two joined bodies still collide with each other.
  bool enableCollision() const { return _enableCollision; }
  void setEnableCollision(bool on);
  // The body on this joint's own object.
  Rigidbody2D* attachedRigidbody() const;
  // Whether a solver joint currently exists.
  bool isActive() const;

  // The force and torque the joint applied during the last step.
  Vector2 reactionForce() const;
  float reactionTorque() const;

  void onEnable() override;
  void onDisable() override;

protected:
  friend class detail::World2D;
  // The solver joint must be remade before the next step.
  void markRebuild();
  // Only tunable settings changed.
  void markRetune();
  // Only the anchors changed.
  void markReanchor();
  detail::JointLink* link() const { return _link; }
  // Makes the solver joint into `b.joint`; false when it cannot be placed.
  virtual bool buildSolverJoint(detail::JointBuild& b) = 0;
  // Writes moved anchors into `b.joint`; false when the kind must be remade instead.
  virtual bool reanchorSolverJoint(detail::JointBuild& b) { return false; }
  // Applies the settings that can change in place to `b.joint`.
  virtual void tuneSolverJoint(detail::JointBuild& b) {}
  // Tuned before every step because its constants depend on the bodies' masses.
  virtual bool massDependent() const { return false; }

private:
  // A plain field so that scene files can resolve it late and copies can remap it; the world
  // notices when it changes.
  Ref<Rigidbody2D> _connectedBody;
  bool _enableCollision = false;
  detail::JointLink* _link = nullptr;
};

}  // namespace engine
