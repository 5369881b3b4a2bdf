#pragma once
// Keeps the two anchors at `distance`, as a rigid rod, or with maxDistanceOnly as a rope that
// only stops them from getting farther apart.
#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

class DistanceJoint2D : public AnchoredJoint2D {
  TW_CLASS(DistanceJoint2D, AnchoredJoint2D)
public:
  // The kept distance; setting it turns autoConfigureDistance off.
  float distance() const { return _distance; }
  void setDistance(float d);
  // Take the anchors' distance at the time the joint is made.
  bool autoConfigureDistance() const { return _autoDistance; }
  void setAutoConfigureDistance(bool on);
  bool maxDistanceOnly() const { return _maxDistanceOnly; }
  void setMaxDistanceOnly(bool on);

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  void tuneSolverJoint(detail::JointBuild& b) override;

private:
  friend class detail::World2D;
  float _distance = 1.0f;
  bool _autoDistance = true;
  bool _maxDistanceOnly = false;
};

}  // namespace engine
