#pragma once
// Pins the anchors together and lets the bodies turn about them. The joint angle is the own
// body's rotation relative to the connected body (the world without one), counter-clockwise,
// 0 at the pose the joint was first made in; limits and motor speed use the same sense.
// Limits given the wrong way round are ordered.
#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointSettings2D.h"

namespace engine {

class HingeJoint2D : public AnchoredJoint2D {
  TW_CLASS(HingeJoint2D, AnchoredJoint2D)
public:
  bool useLimits() const { return _useLimits; }
  void setUseLimits(bool on);
  JointAngleLimits2D limits() const { return _limits; }
  void setLimits(JointAngleLimits2D l);
  bool useMotor() const { return _useMotor; }
  void setUseMotor(bool on);
  JointMotor2D motor() const { return _motor; }
  void setMotor(JointMotor2D m);

  // Degrees relative to the pose at creation, and degrees per second.
  float jointAngle() const;
  float jointSpeed() const;
  // The bodies' relative rotation taken as angle 0, degrees.
  float referenceAngle() const { return _referenceAngle; }

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  bool reanchorSolverJoint(detail::JointBuild& b) override;
  void tuneSolverJoint(detail::JointBuild& b) override;

private:
  friend class detail::World2D;
  bool _useLimits = false;
  JointAngleLimits2D _limits;
  bool _useMotor = false;
  JointMotor2D _motor;
  float _referenceAngle = 0.0f;
  bool _referenceSet = false;
  Rigidbody2D* _referenceBody = nullptr;  // connected body the reference was taken against
};

}  // namespace engine
