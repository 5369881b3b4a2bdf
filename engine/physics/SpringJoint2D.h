#pragma once
// A spring between the two anchors, pulling them toward `distance`. Frequency and damping
// ratio are turned into Box2D stiffness and damping from the bodies' masses (b2LinearStiffness),
// again whenever the frequency, the damping ratio or a mass changes. A frequency of 0 makes
// the link rigid.
#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

class SpringJoint2D : public AnchoredJoint2D {
  TW_CLASS(SpringJoint2D, AnchoredJoint2D)
public:
  // Rest length; setting it turns autoConfigureDistance off.
  float distance() const { return _distance; }
  void setDistance(float d);
  // Take the anchors' distance at the time the joint is made as the rest length.
  bool autoConfigureDistance() const { return _autoDistance; }
  void setAutoConfigureDistance(bool on);
  // Oscillations per second.
  float frequency() const { return _frequency; }
  void setFrequency(float hz);
  // 0 no damping, 1 critical damping.
  float dampingRatio() const { return _dampingRatio; }
  void setDampingRatio(float r);

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  void tuneSolverJoint(detail::JointBuild& b) override;
  bool massDependent() const override { return true; }

private:
  friend class detail::World2D;
  float _distance = 1.0f;
  bool _autoDistance = true;
  float _frequency = 1.0f;
  float _dampingRatio = 0.0f;
};

}  // namespace engine
