/*
 * Tunes a Box2D distance joint as a spring from a frequency and a damping ratio; the setters ask
 * for a retune only when a value changes, and tuning expects the joint in b.joint.
 */
#include "engine/physics/SpringJoint2D.h"

#include <algorithm>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

void SpringJoint2D::setFrequency(float hz) {
  if (_frequency == hz) return;
  _frequency = hz;
  markRetune();
}

void SpringJoint2D::setDampingRatio(float r) {
  if (_dampingRatio == r) return;
  _dampingRatio = r;
  markRetune();
}

void SpringJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2DistanceJoint*>(b.joint);
  float length = solverLength();
  j->SetLength(length);
  if (_frequency <= 0) {
    // Rigid at the rest length.
    j->SetMinLength(length);
    j->SetMaxLength(length);
    j->SetStiffness(0);
    j->SetDamping(0);
    return;
  }
  float stiffness, damping;
  // Stiffness follows the reduced mass: two 2 kg bodies count as 1 kg, so 1 Hz gives (2 * pi)^2,
  // about 39.5.
  b2LinearStiffness(stiffness, damping, _frequency, std::max(0.0f, _dampingRatio), b.bodyA, b.bodyB);
  // Opens the range again, which the rigid branch may have narrowed earlier on this same joint.
  j->SetMinLength(0);
  j->SetMaxLength(1e5f);
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

TW_REGISTER(SpringJoint2D) {
  r.property("frequency", &SpringJoint2D::frequency, &SpringJoint2D::setFrequency);
  r.property("dampingRatio", &SpringJoint2D::dampingRatio, &SpringJoint2D::setDampingRatio);
}

}  // namespace engine
