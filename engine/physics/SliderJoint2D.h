#pragma once
// Lets the own body slide along a line and keeps the bodies' relative rotation. `angle` is the
// line's direction in degrees in the connected body's frame (the world without one); with
// autoConfigureAngle it is the own body's x axis when the joint is made.
#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointSettings2D.h"

namespace engine {

class SliderJoint2D : public AnchoredJoint2D {
  TW_CLASS(SliderJoint2D, AnchoredJoint2D)
public:
  // Setting the angle turns autoConfigureAngle off.
  float angle() const { return _angle; }
  void setAngle(float degrees);
  bool autoConfigureAngle() const { return _autoAngle; }
  void setAutoConfigureAngle(bool on);
  bool useLimits() const { return _useLimits; }
  void setUseLimits(bool on);
  JointTranslationLimits2D limits() const { return _limits; }
  void setLimits(JointTranslationLimits2D l);
  bool useMotor() const { return _useMotor; }
  void setUseMotor(bool on);
  // Speed in world units per second; the torque field is the motor's force.
  JointMotor2D motor() const { return _motor; }
  void setMotor(JointMotor2D m);

  // Position along the line and its rate.
  float jointTranslation() const;
  float jointSpeed() const;

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  void tuneSolverJoint(detail::JointBuild& b) override;

private:
  friend class detail::World2D;
  float _angle = 0.0f;
  bool _autoAngle = true;
  bool _useLimits = false;
  JointTranslationLimits2D _limits;
  bool _useMotor = false;
  JointMotor2D _motor;
  float _referenceAngle = 0.0f;
  bool _referenceSet = false;
  Rigidbody2D* _referenceBody = nullptr;
};

}  // namespace engine
