#pragma once
// A wheel: the own body turns freely and rides on a sprung axis fixed in the connected body
// (the world without one). The motor drives the own body's rotation relative to it.
#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointSettings2D.h"

namespace engine {

class WheelJoint2D : public AnchoredJoint2D {
  TW_CLASS(WheelJoint2D, AnchoredJoint2D)
public:
  JointSuspension2D suspension() const { return _suspension; }
  void setSuspension(JointSuspension2D s);
  bool useMotor() const { return _useMotor; }
  void setUseMotor(bool on);
  // Speed in degrees per second.
  JointMotor2D motor() const { return _motor; }
  void setMotor(JointMotor2D m);

  // Travel along the suspension axis, and the wheel's turning speed in degrees per second.
  float jointTranslation() const;
  float jointSpeed() const;

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  void tuneSolverJoint(detail::JointBuild& b) override;
  bool massDependent() const override { return true; }

private:
  friend class detail::World2D;
  JointSuspension2D _suspension;
  bool _useMotor = false;
  JointMotor2D _motor;
};

}  // namespace engine
