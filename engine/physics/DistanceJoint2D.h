#pragma once
// Keeps the two anchors at `distance`, as a rigid rod, or with maxDistanceOnly as a rope that
// only stops them from getting farther apart.
#include "engine/physics/DistanceJointBase2D.h"

namespace engine {

class DistanceJoint2D : public DistanceJointBase2D {
  TW_CLASS(DistanceJoint2D, DistanceJointBase2D)
public:
  bool maxDistanceOnly() const { return _maxDistanceOnly; }
  void setMaxDistanceOnly(bool on);

protected:
  void tuneSolverJoint(detail::JointBuild& b) override;

private:
  bool _maxDistanceOnly = false;
};

}  // namespace engine
