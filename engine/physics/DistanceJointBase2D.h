#pragma once
// What the distance and spring joints share: a length between the two anchors, taken from
// the anchors when the joint is made unless set, and the Box2D distance joint behind them.
#include "engine/physics/AnchoredJoint2D.h"

namespace engine {

class DistanceJointBase2D : public AnchoredJoint2D {
  TW_CLASS(DistanceJointBase2D, AnchoredJoint2D)
public:
  // The kept (or rest) distance; setting it turns autoConfigureDistance off.
  float distance() const { return _distance; }
  void setDistance(float d);
  // Take the anchors' distance at the time the joint is made.
  bool autoConfigureDistance() const { return _autoDistance; }
  void setAutoConfigureDistance(bool on);

protected:
  bool buildSolverJoint(detail::JointBuild& b) override;
  bool reanchorSolverJoint(detail::JointBuild& b) override;
  // The distance the solver keeps, never below Box2D's slop.
  float solverLength() const;

private:
  float _distance = 1.0f;
  bool _autoDistance = true;
};

}  // namespace engine
