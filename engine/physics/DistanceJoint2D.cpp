/*
 * Sets up the Box2D distance joint as a rod or a rope through its length limits alone; changing
 * the mode only marks a retune, so the solver joint is kept.
 */
#include "engine/physics/DistanceJoint2D.h"

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

void DistanceJoint2D::setMaxDistanceOnly(bool on) {
  if (_maxDistanceOnly == on) return;
  _maxDistanceOnly = on;
  markRetune();
}

void DistanceJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2DistanceJoint*>(b.joint);
  float length = solverLength();
  j->SetLength(length);
  // The order keeps min <= max at every call.
  j->SetMinLength(0);
  j->SetMaxLength(length);
  j->SetMinLength(_maxDistanceOnly ? 0.0f : length);
  j->SetStiffness(0);
  j->SetDamping(0);
}

TW_REGISTER(DistanceJoint2D) {
  r.property("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::setMaxDistanceOnly);
}

}  // namespace engine
