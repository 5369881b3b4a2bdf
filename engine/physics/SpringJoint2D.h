#pragma once
// A spring between the two anchors, pulling them toward `distance`. Frequency and damping
// ratio are turned into Box2D stiffness and damping from the bodies' masses (b2LinearStiffness),
// again whenever the frequency, the damping ratio or a mass changes. A frequency of 0 makes
// the link rigid.
#include "engine/physics/DistanceJointBase2D.h"

namespace engine {

class SpringJoint2D : public DistanceJointBase2D {
  TW_CLASS(SpringJoint2D, DistanceJointBase2D)
public:
  // Oscillations per second.
  float frequency() const { return _frequency; }
  void setFrequency(float hz);
  // 0 no damping, 1 critical damping.
  float dampingRatio() const { return _dampingRatio; }
  void setDampingRatio(float r);

protected:
  void tuneSolverJoint(detail::JointBuild& b) override;
  bool massDependent() const override { return true; }

private:
  float _frequency = 1.0f;
  float _dampingRatio = 0.0f;
};

}  // namespace engine
