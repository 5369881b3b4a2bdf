#include "engine/physics/SpringJoint2D.h"

#include <algorithm>

#include "engine/physics/detail/JointBuild.h"
#include "engine/physics/detail/World2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

using detail::World2D;

void SpringJoint2D::setDistance(float d) {
  _autoDistance = false;
  if (_distance == d) return;
  _distance = d;
  markRetune();
}

void SpringJoint2D::setAutoConfigureDistance(bool on) {
  if (_autoDistance == on) return;
  _autoDistance = on;
  markRebuild();
}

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

bool SpringJoint2D::buildSolverJoint(detail::JointBuild& b) {
  Vector2 la, lb, wa, wb;
  if (!placeAnchors(b, la, lb, wa, wb)) return false;
  if (_autoDistance) _distance = Vector2::distance(wa, wb);
  b2DistanceJointDef def;
  def.bodyA = b.bodyA;
  def.bodyB = b.bodyB;
  def.localAnchorA = World2D::toB2(la);
  def.localAnchorB = World2D::toB2(lb);
  def.collideConnected = b.collideConnected;
  def.length = std::max(_distance, b2_linearSlop);
  b.joint = b.world->world().CreateJoint(&def);
  return true;
}

void SpringJoint2D::tuneSolverJoint(detail::JointBuild& b) {
  auto* j = static_cast<b2DistanceJoint*>(b.joint);
  float length = std::max(_distance, b2_linearSlop);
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
  b2LinearStiffness(stiffness, damping, _frequency, std::max(0.0f, _dampingRatio), b.bodyA, b.bodyB);
  j->SetMinLength(0);
  j->SetMaxLength(1e5f);
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

TW_REGISTER(SpringJoint2D) {
  r.property("distance", &SpringJoint2D::distance, &SpringJoint2D::setDistance);
  r.property("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance, &SpringJoint2D::setAutoConfigureDistance);
  r.property("frequency", &SpringJoint2D::frequency, &SpringJoint2D::setFrequency);
  r.property("dampingRatio", &SpringJoint2D::dampingRatio, &SpringJoint2D::setDampingRatio);
}

}  // namespace engine
